/*
 * Builds the board's lookup tables from constexpr functions and rebuilds a position's derived
 * state from its board and color arrays. Those two arrays are the source: material, pawn counts,
 * piece lists, square sets and keys all come from one pass over them in InitializeStats. Code that
 * writes them directly must run that pass before the derived state is read, as
 * SetupStartingPosition does after PlaceStartingPieces.
 */
#include "board/board.h"

#include "board/keys.h"

namespace quorvane {

namespace {

constexpr std::array<int16_t, 64> MakeSquare0x88() {
  std::array<int16_t, 64> m{};
  for (int s = 0; s < 64; ++s) m[s] = static_cast<int16_t>((s / 8) * 16 + s % 8);
  return m;
}

// Bit 3 of an index is set for the columns past the h-file, so those entries become -1; 0x77 gives
// 7 * 8 + 7 = 63.
constexpr std::array<int16_t, 128> MakeSquareFrom0x88() {
  std::array<int16_t, 128> u{};
  for (int i = 0; i < 128; ++i)
    u[i] = (i & 0x88) ? -1 : static_cast<int16_t>((i / 16) * 8 + i % 16);
  return u;
}

// Indexed by a positive difference of two 0x88 indexes. From a1 to c3 that is 34 = 17 * 2, so the
// entry is the diagonal step 17. Zero stays where no line or knight's jump joins the squares.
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

// Indexed by a step from Dcode. The step no longer tells the distance, so the pawn and king bits
// hold for adjacent squares only.
constexpr std::array<int16_t, 34> MakePdir() {
  std::array<int16_t, 34> p{};
  p[1] = p[16] = kRookBit | kQueenBit | kKingBit;                // along ranks and files
  p[15] = p[17] = kPawnBit | kBishopBit | kQueenBit | kKingBit;  // along diagonals
  p[14] = p[18] = p[31] = p[33] = kKnightBit;
  return p;
}

constexpr std::array<int16_t, 64> MakeSquareRank() {
  std::array<int16_t, 64> r{};
  for (int s = 0; s < 64; ++s) r[s] = static_cast<int16_t>(s / 8);
  return r;
}

constexpr std::array<int16_t, 64> MakeSquareFile() {
  std::array<int16_t, 64> c{};
  for (int s = 0; s < 64; ++s) c[s] = static_cast<int16_t>(s % 8);
  return c;
}

constexpr std::array<std::array<int16_t, 8>, 8> MakeSquareAt() {
  std::array<std::array<int16_t, 8>, 8> l{};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) l[r][c] = static_cast<int16_t>(r * 8 + c);
  return l;
}

}  // namespace

const std::array<int16_t, 64> SquareRank = MakeSquareRank();
const std::array<int16_t, 64> SquareFile = MakeSquareFile();
const std::array<std::array<int16_t, 8>, 8> SquareAt = MakeSquareAt();
const std::array<int16_t, 64> Square0x88 = MakeSquare0x88();
const std::array<int16_t, 128> SquareFrom0x88 = MakeSquareFrom0x88();

// Read with Dstop by piece code: a bishop (3) takes entries 4 to 7, a rook (4) 0 to 3, a knight
// (2) 8 to 15.
const std::array<int16_t, 7> Dstart = {6, 4, 8, 4, 0, 0, 0};
const std::array<int16_t, 7> Dstop = {7, 5, 15, 7, 3, 7, 7};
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

void InitializeStats(Position& pos) {
  // The two arrays cannot show an en passant right, so a caller that knows of one must set it
  // after this call.
  pos.epsquare = -1;
  for (auto& side : pos.PawnCnt) side.fill(0);
  pos.pmtl = {0, 0};
  pos.mtl = {0, 0};
  pos.PieceCnt = {0, 0};
  pos.occupied = {0, 0};
  pos.kinds.fill(0);
  uint32_t bd = 0;
  uint32_t key = 0;
  for (int16_t s = 0; s < 64; ++s) {
    const int16_t side = pos.color[s];
    if (side == ColorNone) continue;
    const int16_t piece = pos.board[s];
    pos.occupied[side] |= uint64_t{1} << s;
    pos.kinds[piece] |= uint64_t{1} << s;
    pos.mtl[side] += PieceValue[piece];
    if (piece == PiecePawn) {
      pos.pmtl[side] += 100;
      pos.PawnCnt[side][SquareFile[s]] += 1;
    }
    if (piece == PieceKing) {
      pos.Pindex[s] = 0;
      // Slot 0 is the king's whenever the scan meets it; the others fill from 1 in square order.
      // At the start White's a1 rook gets 1, the queen 4 and the f1 bishop 5.
      pos.PieceList[side][0] = s;
    } else if (pos.PieceCnt[side] < 15) {
      // A side never has more than 15 other pieces; the guard keeps the list in bounds.
      pos.PieceCnt[side] += 1;
      pos.Pindex[s] = pos.PieceCnt[side];
      pos.PieceList[side][pos.PieceCnt[side]] = s;
    }
    // The keys cover piece placement only, not castling, en passant or the side to move.
    bd ^= hashcode[side][piece][s].bdCode;
    key ^= hashcode[side][piece][s].keyCode;
  }
  pos.hashbd = bd;
  pos.hashkey = key;
}

// Must combine the same terms as InitializeStats, or one board would have two keys. The piece
// lists keep their order.
void RecomputeKeys(Position& pos) {
  uint32_t bd = 0;
  uint32_t key = 0;
  for (int s = 0; s < 64; ++s) {
    if (pos.color[s] == ColorNone) continue;
    bd ^= hashcode[pos.color[s]][pos.board[s]][s].bdCode;
    key ^= hashcode[pos.color[s]][pos.board[s]][s].keyCode;
  }
  pos.hashbd = bd;
  pos.hashkey = key;
}

void PlaceStartingPieces(Position& pos) {
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const int16_t sq = static_cast<int16_t>(8 * r + c);
      pos.board[sq] = Stboard[sq];
      pos.color[sq] = Stcolor[sq];
    }
  }
}

// Fields that neither this nor InitializeStats writes, such as TOsquare and HasQueen, keep their
// old values.
void SetupStartingPosition(Position& pos, GameHistory& game) {
  PlaceStartingPieces(pos);
  game.GameCnt = -1;
  game.Game50 = 0;
  pos.castld = {0, 0};
  pos.kingmoved = {0, 0};
  pos.Mvboard.fill(0);
  InitializeStats(pos);
}

}  // namespace quorvane
