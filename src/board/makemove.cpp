#include "board/makemove.h"

#include "board/attacks.h"
#include "board/board.h"
#include "board/invariants.h"
#include "board/keys.h"

namespace quorvane {

namespace {

inline void Toggle(int c, int p, int s) {
  if (hashflag) ToggleKey(c, p, s);
}

// Pawn-structure change of a pawn capture, from the mover's point of view.
int16_t PawnFileTerm(int16_t side, int16_t f, int16_t t) {
  const int v = PawnCnt[side][column[t]];
  const int w = PawnCnt[side][column[f]];
  if (v > w + 1) return -15;
  if (v < w + 1) return 15;
  const int ct = column[t];
  if (ct == 0 || ct == 7) return -15;
  const int beyond = 2 * ct - column[f];
  return PawnCnt[side][beyond] == 0 ? -15 : 0;
}

// The captured piece of the enemy leaves its list, counters and keys; the capturing pawn
// changes file. Returns the positional change estimate of the capture.
int16_t TakeCapturedPiece(int16_t side, int16_t f, int16_t t, int16_t taken, int16_t takenSvalue) {
  const int16_t xside = otherside[side];
  int16_t incr = 0;
  PieceCnt[xside] -= 1;
  for (int i = Pindex[t]; i <= PieceCnt[xside]; ++i) {
    PieceList[xside][i] = PieceList[xside][i + 1];
    Pindex[PieceList[xside][i]] = static_cast<int16_t>(i);
  }
  if (taken == PiecePawn) PawnCnt[xside][column[t]] -= 1;
  if (board[f] == PiecePawn) {
    PawnCnt[side][column[f]] -= 1;
    PawnCnt[side][column[t]] += 1;
    incr = PawnFileTerm(side, f, t);
  }
  mtl[xside] -= value[taken];
  if (taken == PiecePawn) pmtl[xside] -= 100;
  Toggle(xside, taken, t);
  return static_cast<int16_t>(incr + takenSvalue);
}

// The moving piece goes from f to t; a pawn's double step opens the en passant square.
void MovePiece(int16_t side, int16_t f, int16_t t) {
  board[t] = board[f];
  color[t] = color[f];
  svalue[t] = svalue[f];
  Pindex[t] = Pindex[f];
  board[f] = PieceNone;
  color[f] = ColorNone;
  PieceList[side][Pindex[t]] = t;
  if (board[t] == PiecePawn) {
    if (t - f == 16) epsquare = static_cast<int16_t>(f + 8);
    if (f - t == 16) epsquare = static_cast<int16_t>(f - 8);
  }
}

// The pawn that reached the last rank becomes a queen.
void Promote(int16_t side, int16_t f, int16_t t) {
  board[t] = PieceQueen;
  mtl[side] += 1000;
  pmtl[side] -= 100;
  HasQueen[side] = 1;
  PawnCnt[side][column[t]] -= 1;
  Toggle(side, PiecePawn, f);
  Toggle(side, PieceQueen, f);
}

}  // namespace

void MakeMove(int16_t side, const MoveNode* node, int16_t* tempb, int16_t* tempc, int16_t* tempsf,
              int16_t* tempst) {
  const int16_t f = static_cast<int16_t>(node->fromSq);
  const int16_t t = static_cast<int16_t>(node->toSq);
  epsquare = -1;
  INCscore = 0;
  GameCnt += 1;
  TOsquare = t;
  GameRecord& rec = GameList[GameCnt];
  rec.packedMove = PackMove(f, t);
  rec.moveFlags = node->moveFlags;
  if (node->moveFlags & MoveCastle) {
    rec.takenPiece = PieceNone;
    rec.takenColor = static_cast<uint16_t>(side);
    castle(side, f, t, kCastleMake);
    QUORVANE_CHECK_BOARD();
    return;
  }
  *tempb = board[t];
  *tempc = color[t];
  *tempsf = svalue[f];
  *tempst = svalue[t];
  rec.takenPiece = static_cast<uint16_t>(*tempb);
  rec.takenColor = static_cast<uint16_t>(*tempc);
  Mvboard[f] += 1;
  Mvboard[t] += 1;
  int16_t incr = 0;
  if (*tempc != ColorNone) {
    incr = TakeCapturedPiece(side, f, t, *tempb, *tempst);
    INCscore = incr;
  }
  MovePiece(side, f, t);
  if (node->moveFlags & MovePromote) {
    Promote(side, f, t);
    INCscore = static_cast<int16_t>(incr - *tempsf);
  } else if (board[t] == PieceKing) {
    kingmoved[side] += 1;
  }
  if (node->moveFlags & MoveEnPassant) {
    // The pawn taken in passing; the lists and counters are simplest recounted.
    const int16_t e = f < t ? static_cast<int16_t>(t - 8) : static_cast<int16_t>(t + 8);
    board[e] = PieceNone;
    color[e] = ColorNone;
    InitializeStats();
  } else {
    Toggle(side, board[t], f);
    Toggle(side, board[t], t);
  }
  QUORVANE_CHECK_BOARD();
}

void UnmakeMove(int16_t side, const MoveNode* node, int16_t tempb, int16_t tempc, int16_t tempsf,
                int16_t tempst) {
  const int16_t xside = otherside[side];
  const int16_t f = static_cast<int16_t>(node->fromSq);
  const int16_t t = static_cast<int16_t>(node->toSq);
  GameCnt -= 1;
  epsquare = -1;
  if (node->moveFlags & MoveCastle) {
    castle(side, f, t, kCastleUnmake);
    QUORVANE_CHECK_BOARD();
    return;
  }
  Mvboard[f] -= 1;
  Mvboard[t] -= 1;
  color[f] = color[t];
  board[f] = board[t];
  svalue[f] = tempsf;
  Pindex[f] = Pindex[t];
  PieceList[side][Pindex[f]] = f;
  color[t] = tempc;
  board[t] = tempb;
  svalue[t] = tempst;
  if (node->moveFlags & MovePromote) {
    mtl[side] -= 1000;
    pmtl[side] += 100;
    board[f] = PiecePawn;
    PawnCnt[side][column[t]] += 1;
    Toggle(side, PieceQueen, t);
    Toggle(side, PiecePawn, t);
  }
  if (tempc != ColorNone) {
    PieceCnt[tempc] += 1;
    Pindex[t] = PieceCnt[tempc];
    PieceList[tempc][PieceCnt[tempc]] = t;
    if (tempb == PiecePawn) PawnCnt[tempc][column[t]] += 1;
    if (board[f] == PiecePawn) {
      PawnCnt[side][column[t]] -= 1;
      PawnCnt[side][column[f]] += 1;
    }
    mtl[xside] += value[tempb];
    if (tempb == PiecePawn) pmtl[xside] += 100;
    Toggle(xside, tempb, t);
  }
  if (board[f] == PieceKing) kingmoved[side] -= 1;
  if (node->moveFlags & MoveEnPassant) {
    const int16_t e = f >= t ? static_cast<int16_t>(t + 8) : static_cast<int16_t>(t - 8);
    board[e] = PiecePawn;
    color[e] = xside;
    InitializeStats();
  } else {
    Toggle(side, board[f], f);
    Toggle(side, board[f], t);
  }
  QUORVANE_CHECK_BOARD();
}

int16_t castle(int16_t side, int16_t kingFrom, int16_t kingTo, int16_t mode) {
  const int16_t xside = otherside[side];
  int16_t rookFrom, rookTo, passed;
  if (kingTo > kingFrom) {
    rookFrom = static_cast<int16_t>(kingFrom + 3);
    rookTo = static_cast<int16_t>(kingTo - 1);
    passed = static_cast<int16_t>(kingFrom + 1);
  } else {
    rookFrom = static_cast<int16_t>(kingFrom - 4);
    rookTo = static_cast<int16_t>(kingTo + 1);
    passed = static_cast<int16_t>(kingFrom - 1);
  }
  if (mode == kCastleTest) {
    // Only a king on its own home square castles; this also keeps every square on the board.
    const int16_t home = side == ColorWhite ? 4 : 60;
    if (kingFrom != home || (kingTo != home + 2 && kingTo != home - 2)) return 0;
    if (board[kingFrom] != PieceKing) return 0;
    if (board[rookFrom] != PieceRook || color[rookFrom] != side) return 0;
    if (Mvboard[kingFrom] != 0 || Mvboard[rookFrom] != 0) return 0;
    if (color[kingTo] != ColorNone || color[rookTo] != ColorNone) return 0;
    if (kingTo < kingFrom && color[kingTo - 1] != ColorNone) return 0;
    if (SqAtakd(kingFrom, xside) || SqAtakd(kingTo, xside) || SqAtakd(passed, xside)) return 0;
    return 1;
  }
  int16_t kFrom = kingFrom, kTo = kingTo, rFrom = rookFrom, rTo = rookTo;
  if (mode == kCastleMake) {
    castld[side] = 1;
    Mvboard[kingFrom] += 1;
    Mvboard[rookFrom] += 1;
  } else {
    castld[side] = 0;
    Mvboard[kingFrom] -= 1;
    Mvboard[rookFrom] -= 1;
    kFrom = kingTo;
    kTo = kingFrom;
    rFrom = rookTo;
    rTo = rookFrom;
  }
  board[kTo] = PieceKing;
  color[kTo] = side;
  Pindex[kTo] = 0;
  PieceList[side][0] = kTo;
  board[rTo] = PieceRook;
  color[rTo] = side;
  Pindex[rTo] = Pindex[rFrom];
  PieceList[side][Pindex[rTo]] = rTo;
  board[kFrom] = PieceNone;
  color[kFrom] = ColorNone;
  board[rFrom] = PieceNone;
  color[rFrom] = ColorNone;
  Toggle(side, PieceKing, kFrom);
  Toggle(side, PieceKing, kTo);
  Toggle(side, PieceRook, rFrom);
  Toggle(side, PieceRook, rTo);
  return 1;
}

}  // namespace quorvane
