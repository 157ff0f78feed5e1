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

// A piece going from one square to another: each key changes once.
inline void ToggleStep(int c, int p, int from, int to) {
  if (!hashflag) return;
  const HashKeyPair& a = hashcode[c][p][from];
  const HashKeyPair& b = hashcode[c][p][to];
  hashbd ^= a.bdCode ^ b.bdCode;
  hashkey ^= a.keyCode ^ b.keyCode;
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
  occupied[xside] ^= uint64_t{1} << t;
  kinds[taken] ^= uint64_t{1} << t;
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
  const int16_t piece = board[f];
  const uint64_t step = (uint64_t{1} << f) | (uint64_t{1} << t);
  occupied[side] ^= step;
  kinds[piece] ^= step;
  board[t] = piece;
  color[t] = color[f];
  svalue[t] = svalue[f];
  Pindex[t] = Pindex[f];
  board[f] = PieceNone;
  color[f] = ColorNone;
  PieceList[side][Pindex[t]] = t;
  if (piece == PiecePawn) {
    if (t - f == 16) epsquare = static_cast<int16_t>(f + 8);
    if (f - t == 16) epsquare = static_cast<int16_t>(f - 8);
  }
}

// The pawn that reached the last rank becomes a queen.
void Promote(int16_t side, int16_t f, int16_t t) {
  board[t] = PieceQueen;
  kinds[PiecePawn] ^= uint64_t{1} << t;
  kinds[PieceQueen] ^= uint64_t{1} << t;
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
  const uint16_t flags = node->moveFlags;
  epsquare = -1;
  INCscore = 0;
  GameCnt += 1;
  TOsquare = t;
  GameRecord& rec = GameList[GameCnt];
  rec.packedMove = PackMove(f, t);
  rec.moveFlags = flags;
  rec.keysBd = hashbd;
  rec.keysKey = hashkey;
  if (flags & MoveCastle) {
    rec.takenPiece = PieceNone;
    rec.takenColor = static_cast<uint16_t>(side);
    castle(side, f, t, kCastleMake);
    QUORVANE_CHECK_BOARD();
    return;
  }
  // Locals, not the out-parameters: a store through those could alias the board.
  const int16_t taken = board[t], takenColor = color[t], sf = svalue[f], st = svalue[t];
  *tempb = taken;
  *tempc = takenColor;
  *tempsf = sf;
  *tempst = st;
  rec.takenPiece = static_cast<uint16_t>(taken);
  rec.takenColor = static_cast<uint16_t>(takenColor);
  Mvboard[f] += 1;
  Mvboard[t] += 1;
  int16_t incr = 0;
  if (takenColor != ColorNone) {
    incr = TakeCapturedPiece(side, f, t, taken, st);
    INCscore = incr;
  }
  MovePiece(side, f, t);
  if (flags & MovePromote) {
    Promote(side, f, t);
    INCscore = static_cast<int16_t>(incr - sf);
  } else if (board[t] == PieceKing) {
    kingmoved[side] += 1;
  }
  if (flags & MoveEnPassant) {
    // The pawn taken in passing; the lists and counters are simplest recounted.
    const int16_t e = f < t ? static_cast<int16_t>(t - 8) : static_cast<int16_t>(t + 8);
    board[e] = PieceNone;
    color[e] = ColorNone;
    InitializeStats();
  } else {
    ToggleStep(side, board[t], f, t);
  }
  QUORVANE_CHECK_BOARD();
}

void UnmakeMove(int16_t side, const MoveNode* node, int16_t tempb, int16_t tempc, int16_t tempsf,
                int16_t tempst) {
  const int16_t xside = otherside[side];
  const int16_t f = static_cast<int16_t>(node->fromSq);
  const int16_t t = static_cast<int16_t>(node->toSq);
  const uint16_t flags = node->moveFlags;
  // Every caller unmakes the move it made last, with hashflag unchanged between: the keys
  // MakeMove found are those of the position it leaves here (XOR toggles undo themselves).
  const GameRecord& rec = GameList[GameCnt];
  GameCnt -= 1;
  epsquare = -1;
  if (flags & MoveCastle) {
    castle(side, f, t, kCastleUnmake);
    QUORVANE_CHECK_BOARD();
    return;
  }
  // The piece read once: its sets change before the board, not after a reload of it.
  const int16_t moved = board[t];
  const uint64_t step = (uint64_t{1} << f) | (uint64_t{1} << t);
  occupied[side] ^= step;
  kinds[moved] ^= step;
  Mvboard[f] -= 1;
  Mvboard[t] -= 1;
  color[f] = color[t];
  board[f] = moved;
  svalue[f] = tempsf;
  Pindex[f] = Pindex[t];
  PieceList[side][Pindex[f]] = f;
  color[t] = tempc;
  board[t] = tempb;
  svalue[t] = tempst;
  if (flags & MovePromote) {
    mtl[side] -= 1000;
    pmtl[side] += 100;
    board[f] = PiecePawn;
    kinds[PieceQueen] ^= uint64_t{1} << f;
    kinds[PiecePawn] ^= uint64_t{1} << f;
    PawnCnt[side][column[t]] += 1;
  }
  if (tempc != ColorNone) {
    occupied[tempc] ^= uint64_t{1} << t;
    kinds[tempb] ^= uint64_t{1} << t;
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
  }
  if (board[f] == PieceKing) kingmoved[side] -= 1;
  if (flags & MoveEnPassant) {
    const int16_t e = f >= t ? static_cast<int16_t>(t + 8) : static_cast<int16_t>(t - 8);
    board[e] = PiecePawn;
    color[e] = xside;
    InitializeStats();
  } else if (hashflag) {
    hashbd = rec.keysBd;
    hashkey = rec.keysKey;
  }
  QUORVANE_CHECK_BOARD();
}

namespace {

struct CastleSquares {
  int16_t rookFrom, rookTo, passed;  // passed: the square the king crosses
};

CastleSquares SquaresOf(int16_t kingFrom, int16_t kingTo) {
  if (kingTo > kingFrom) {
    return {static_cast<int16_t>(kingFrom + 3), static_cast<int16_t>(kingTo - 1),
            static_cast<int16_t>(kingFrom + 1)};
  }
  return {static_cast<int16_t>(kingFrom - 4), static_cast<int16_t>(kingTo + 1),
          static_cast<int16_t>(kingFrom - 1)};
}

// King and rook at home and unmoved, the squares between empty, and the king neither in check
// nor crossing or reaching an attacked square.
bool CastlingAllowed(int16_t side, int16_t kingFrom, int16_t kingTo, const CastleSquares& c) {
  const int16_t xside = otherside[side];
  // Only a king on its own home square castles; this also keeps every square on the board.
  const int16_t home = side == ColorWhite ? 4 : 60;
  if (kingFrom != home || (kingTo != home + 2 && kingTo != home - 2)) return false;
  if (board[kingFrom] != PieceKing) return false;
  if (board[c.rookFrom] != PieceRook || color[c.rookFrom] != side) return false;
  if (Mvboard[kingFrom] != 0 || Mvboard[c.rookFrom] != 0) return false;
  if (color[kingTo] != ColorNone || color[c.rookTo] != ColorNone) return false;
  if (kingTo < kingFrom && color[kingTo - 1] != ColorNone) return false;
  return !(SqAtakd(kingFrom, xside) || SqAtakd(kingTo, xside) || SqAtakd(c.passed, xside));
}

// Puts king and rook from their squares to the others, lists and keys included.
void MoveKingAndRook(int16_t side, int16_t kFrom, int16_t kTo, int16_t rFrom, int16_t rTo) {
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
  const uint64_t kings = (uint64_t{1} << kFrom) | (uint64_t{1} << kTo);
  const uint64_t rooks = (uint64_t{1} << rFrom) | (uint64_t{1} << rTo);
  occupied[side] ^= kings | rooks;
  kinds[PieceKing] ^= kings;
  kinds[PieceRook] ^= rooks;
  ToggleStep(side, PieceKing, kFrom, kTo);
  ToggleStep(side, PieceRook, rFrom, rTo);
}

}  // namespace

bool LeavesKingAttacked(int16_t side, const MoveNode& node) {
  const int16_t savedEp = epsquare, savedTo = TOsquare, savedInc = INCscore;
  const GameRecord savedRecord = GameList[GameCnt + 1];
  int16_t b, c, sf, st;
  MakeMove(side, &node, &b, &c, &sf, &st);
  const bool attacked = SqAtakd(PieceList[side][0], otherside[side]) != 0;
  UnmakeMove(side, &node, b, c, sf, st);
  GameList[GameCnt + 1] = savedRecord;
  epsquare = savedEp;
  TOsquare = savedTo;
  INCscore = savedInc;
  return attacked;
}

int16_t castle(int16_t side, int16_t kingFrom, int16_t kingTo, int16_t mode) {
  const CastleSquares c = SquaresOf(kingFrom, kingTo);
  if (mode == kCastleTest) return CastlingAllowed(side, kingFrom, kingTo, c) ? 1 : 0;
  if (mode == kCastleMake) {
    castld[side] = 1;
    Mvboard[kingFrom] += 1;
    Mvboard[c.rookFrom] += 1;
    MoveKingAndRook(side, kingFrom, kingTo, c.rookFrom, c.rookTo);
  } else {
    castld[side] = 0;
    Mvboard[kingFrom] -= 1;
    Mvboard[c.rookFrom] -= 1;
    MoveKingAndRook(side, kingTo, kingFrom, c.rookTo, c.rookFrom);
  }
  return 1;
}

}  // namespace quorvane
