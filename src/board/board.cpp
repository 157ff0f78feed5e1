#include "board/board.h"

#include "board/keys.h"

namespace quorvane {

namespace {

constexpr std::array<int16_t, 64> MakeMap() {
  std::array<int16_t, 64> m{};
  for (int s = 0; s < 64; ++s) m[s] = static_cast<int16_t>((s / 8) * 16 + s % 8);
  return m;
}

constexpr std::array<int16_t, 128> MakeUnmap() {
  std::array<int16_t, 128> u{};
  for (int i = 0; i < 128; ++i)
    u[i] = (i & 0x88) ? -1 : static_cast<int16_t>((i / 16) * 8 + i % 16);
  return u;
}

constexpr std::array<int16_t, 128> MakeDcode() {
  std::array<int16_t, 128> d{};
  for (int k = 1; k <= 7; ++k) {
    d[k] = 1;
    d[16 * k] = 16;
    d[15 * k] = 15;
    d[17 * k] = 17;
  }
  d[14] = 14;
  d[18] = 18;
  d[31] = 31;
  d[33] = 33;
  return d;
}

constexpr std::array<int16_t, 34> MakePdir() {
  std::array<int16_t, 34> p{};
  p[1] = p[16] = 56;
  p[15] = p[17] = 53;
  p[14] = p[18] = p[31] = p[33] = 2;
  return p;
}

constexpr std::array<int16_t, 64> MakeRow() {
  std::array<int16_t, 64> r{};
  for (int s = 0; s < 64; ++s) r[s] = static_cast<int16_t>(s / 8);
  return r;
}

constexpr std::array<int16_t, 64> MakeColumn() {
  std::array<int16_t, 64> c{};
  for (int s = 0; s < 64; ++s) c[s] = static_cast<int16_t>(s % 8);
  return c;
}

constexpr std::array<std::array<int16_t, 8>, 8> MakeLocn() {
  std::array<std::array<int16_t, 8>, 8> l{};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) l[r][c] = static_cast<int16_t>(r * 8 + c);
  return l;
}

}  // namespace

std::array<int16_t, 64> row = MakeRow();
std::array<int16_t, 64> column = MakeColumn();
std::array<std::array<int16_t, 8>, 8> locn = MakeLocn();
const std::array<int16_t, 64> map = MakeMap();
const std::array<int16_t, 128> unmap = MakeUnmap();

std::array<int16_t, 7> Dstart = {6, 4, 8, 4, 0, 0, 0};
std::array<int16_t, 7> Dstop = {7, 5, 15, 7, 3, 7, 7};
const std::array<int16_t, 128> Dcode = MakeDcode();
const std::array<int16_t, 34> Pdir = MakePdir();

const std::array<int16_t, 64> Stboard = {4, 2, 3, 5, 6, 3, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                         1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 3, 5, 6, 3, 2, 4};
const std::array<int16_t, 64> Stcolor = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                         2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
                                         2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
                                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

std::array<int16_t, 64> board{};
std::array<int16_t, 64> color{};
std::array<int16_t, 64> Pindex{};
std::array<int16_t, 64> svalue{};
std::array<int16_t, 64> Mvboard{};

std::array<std::array<int16_t, 16>, 2> PieceList{};
std::array<int16_t, 2> PieceCnt{};
std::array<std::array<int16_t, 8>, 2> PawnCnt{};
std::array<int16_t, 2> mtl{};
std::array<int16_t, 2> pmtl{};
std::array<int16_t, 2> emtl{};
std::array<std::array<uint16_t, 64>, 2> atak{};

std::array<int16_t, 2> HasPawn{};
std::array<int16_t, 2> HasKnight{};
std::array<int16_t, 2> HasBishop{};
std::array<int16_t, 2> HasRook{};
std::array<int16_t, 2> HasQueen{};

std::array<int16_t, 2> castld{};
std::array<int16_t, 2> kingmoved{};
int16_t epsquare = -1;

int16_t FROMsquare = -1;
int16_t TOsquare = -1;
int16_t INCscore = 0;

uint32_t hashkey = 0;
uint32_t hashbd = 0;
int16_t hashflag = 1;

std::array<MoveNode, kTreeSize> Tree{};
std::array<int16_t, kMaxPly> TrPnt{};
MoveNode* root = &Tree[0];

std::array<GameRecord, kGameListSize> GameList{};
int16_t GameCnt = -1;
int16_t Game50 = 0;

void InitializeStats() {
  epsquare = -1;
  for (auto& side : PawnCnt) side.fill(0);
  pmtl = {0, 0};
  mtl = {0, 0};
  PieceCnt = {0, 0};
  uint32_t bd = 0;
  uint32_t key = 0;
  for (int16_t s = 0; s < 64; ++s) {
    const int16_t side = color[s];
    if (side == ColorNone) continue;
    const int16_t piece = board[s];
    mtl[side] += value[piece];
    if (piece == PiecePawn) {
      pmtl[side] += 100;
      PawnCnt[side][column[s]] += 1;
    }
    if (piece == PieceKing) {
      Pindex[s] = 0;
      PieceList[side][0] = s;
    } else if (PieceCnt[side] < 15) {
      // A side never has more than 15 other pieces; the guard keeps the list in bounds.
      PieceCnt[side] += 1;
      Pindex[s] = PieceCnt[side];
      PieceList[side][PieceCnt[side]] = s;
    }
    bd ^= hashcode[side][piece][s].bdCode;
    key ^= hashcode[side][piece][s].keyCode;
  }
  hashbd = bd;
  hashkey = key;
}

void RecomputeKeys() {
  uint32_t bd = 0;
  uint32_t key = 0;
  for (int s = 0; s < 64; ++s) {
    if (color[s] == ColorNone) continue;
    bd ^= hashcode[color[s]][board[s]][s].bdCode;
    key ^= hashcode[color[s]][board[s]][s].keyCode;
  }
  hashbd = bd;
  hashkey = key;
}

void PlaceStartingPieces() {
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const int16_t sq = static_cast<int16_t>(8 * r + c);
      locn[r][c] = sq;
      row[sq] = static_cast<int16_t>(r);
      column[sq] = static_cast<int16_t>(c);
      board[sq] = Stboard[sq];
      color[sq] = Stcolor[sq];
    }
  }
}

void SetupStartingPosition() {
  PlaceStartingPieces();
  GameCnt = -1;
  Game50 = 0;
  castld = {0, 0};
  kingmoved = {0, 0};
  Mvboard.fill(0);
  InitializeStats();
}

}  // namespace quorvane
