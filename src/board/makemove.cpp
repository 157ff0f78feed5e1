#include "board/makemove.h"

#include "board/attacks.h"
#include "board/board.h"
#include "board/invariants.h"
#include "board/keys.h"

namespace quorvane {

namespace {

inline void Toggle(Position& pos, int c, int p, int s) {
  if (pos.hashflag) ToggleKey(pos, c, p, s);
}

// A piece going from one square to another: each key changes once.
inline void ToggleStep(Position& pos, int c, int p, int from, int to) {
  if (!pos.hashflag) return;
  const HashKeyPair& a = hashcode[c][p][from];
  const HashKeyPair& b = hashcode[c][p][to];
  pos.hashbd ^= a.bdCode ^ b.bdCode;
  pos.hashkey ^= a.keyCode ^ b.keyCode;
}

// Pawn-structure change of a pawn capture, from the mover's point of view.
int16_t PawnFileTerm(const Position& pos, int16_t side, int16_t f, int16_t t) {
  const int v = pos.PawnCnt[side][SquareFile[t]];
  const int w = pos.PawnCnt[side][SquareFile[f]];
  if (v > w + 1) return -15;
  if (v < w + 1) return 15;
  const int ct = SquareFile[t];
  if (ct == 0 || ct == 7) return -15;
  const int beyond = 2 * ct - SquareFile[f];
  return pos.PawnCnt[side][beyond] == 0 ? -15 : 0;
}

// The captured piece of the enemy leaves its list, counters and keys; the capturing pawn
// changes file. Returns the positional change estimate of the capture.
int16_t TakeCapturedPiece(Position& pos, int16_t side, int16_t f, int16_t t, int16_t taken,
                          int16_t takenSvalue) {
  const int16_t xside = otherside[side];
  int16_t incr = 0;
  pos.occupied[xside] ^= uint64_t{1} << t;
  pos.kinds[taken] ^= uint64_t{1} << t;
  pos.PieceCnt[xside] -= 1;
  for (int i = pos.Pindex[t]; i <= pos.PieceCnt[xside]; ++i) {
    pos.PieceList[xside][i] = pos.PieceList[xside][i + 1];
    pos.Pindex[pos.PieceList[xside][i]] = static_cast<int16_t>(i);
  }
  if (taken == PiecePawn) pos.PawnCnt[xside][SquareFile[t]] -= 1;
  if (pos.board[f] == PiecePawn) {
    pos.PawnCnt[side][SquareFile[f]] -= 1;
    pos.PawnCnt[side][SquareFile[t]] += 1;
    incr = PawnFileTerm(pos, side, f, t);
  }
  pos.mtl[xside] -= PieceValue[taken];
  if (taken == PiecePawn) pos.pmtl[xside] -= 100;
  Toggle(pos, xside, taken, t);
  return static_cast<int16_t>(incr + takenSvalue);
}

// The moving piece goes from f to t; a pawn's double step opens the en passant square.
void MovePiece(Position& pos, int16_t side, int16_t f, int16_t t) {
  const int16_t piece = pos.board[f];
  const uint64_t step = (uint64_t{1} << f) | (uint64_t{1} << t);
  pos.occupied[side] ^= step;
  pos.kinds[piece] ^= step;
  pos.board[t] = piece;
  pos.color[t] = pos.color[f];
  pos.svalue[t] = pos.svalue[f];
  pos.Pindex[t] = pos.Pindex[f];
  pos.board[f] = PieceNone;
  pos.color[f] = ColorNone;
  pos.PieceList[side][pos.Pindex[t]] = t;
  if (piece == PiecePawn) {
    if (t - f == 16) pos.epsquare = static_cast<int16_t>(f + 8);
    if (f - t == 16) pos.epsquare = static_cast<int16_t>(f - 8);
  }
}

// The pawn that reached the last rank becomes a queen.
void Promote(Position& pos, int16_t side, int16_t f, int16_t t) {
  pos.board[t] = PieceQueen;
  pos.kinds[PiecePawn] ^= uint64_t{1} << t;
  pos.kinds[PieceQueen] ^= uint64_t{1} << t;
  pos.mtl[side] += 1000;
  pos.pmtl[side] -= 100;
  pos.HasQueen[side] = 1;
  pos.PawnCnt[side][SquareFile[t]] -= 1;
  Toggle(pos, side, PiecePawn, f);
  Toggle(pos, side, PieceQueen, f);
}

// The queen a pawn became is the pawn again, on its square before the move.
inline void Demote(Position& pos, int16_t side, int16_t f, int16_t t) {
  pos.mtl[side] -= 1000;
  pos.pmtl[side] += 100;
  pos.board[f] = PiecePawn;
  pos.kinds[PieceQueen] ^= uint64_t{1} << f;
  pos.kinds[PiecePawn] ^= uint64_t{1} << f;
  pos.PawnCnt[side][SquareFile[t]] += 1;
}

// The piece taken (code taken, colour takenColor) comes back on t, at the end of its side's
// list; a capturing pawn goes back to its file.
inline void PutBackTaken(Position& pos, int16_t side, int16_t f, int16_t t, int16_t taken,
                         int16_t takenColor) {
  pos.occupied[takenColor] ^= uint64_t{1} << t;
  pos.kinds[taken] ^= uint64_t{1} << t;
  pos.PieceCnt[takenColor] += 1;
  pos.Pindex[t] = pos.PieceCnt[takenColor];
  pos.PieceList[takenColor][pos.PieceCnt[takenColor]] = t;
  if (taken == PiecePawn) pos.PawnCnt[takenColor][SquareFile[t]] += 1;
  if (pos.board[f] == PiecePawn) {
    pos.PawnCnt[side][SquareFile[t]] -= 1;
    pos.PawnCnt[side][SquareFile[f]] += 1;
  }
  const int16_t xside = otherside[side];
  pos.mtl[xside] += PieceValue[taken];
  if (taken == PiecePawn) pos.pmtl[xside] += 100;
}

}  // namespace

void MakeMove(Position& pos, GameHistory& game, int16_t side, const MoveNode& node,
              MoveUndo& undo) {
  const int16_t f = static_cast<int16_t>(node.fromSq);
  const int16_t t = static_cast<int16_t>(node.toSq);
  const uint16_t flags = node.moveFlags;
  pos.epsquare = -1;
  pos.INCscore = 0;
  game.GameCnt += 1;
  pos.TOsquare = t;
  GameRecord& rec = game.GameList[game.GameCnt];
  rec.packedMove = PackMove(f, t);
  rec.moveFlags = flags;
  rec.keysBd = pos.hashbd;
  rec.keysKey = pos.hashkey;
  if (flags & MoveCastle) {
    rec.takenPiece = PieceNone;
    rec.takenColor = static_cast<uint16_t>(side);
    castle(pos, side, f, t, kCastleMake);
    QUORVANE_CHECK_BOARD(pos);
    return;
  }
  // Locals, not the record: a store through it could alias the board.
  const int16_t taken = pos.board[t], takenColor = pos.color[t], sf = pos.svalue[f],
                st = pos.svalue[t];
  undo = {taken, takenColor, sf, st};
  rec.takenPiece = static_cast<uint16_t>(taken);
  rec.takenColor = static_cast<uint16_t>(takenColor);
  pos.Mvboard[f] += 1;
  pos.Mvboard[t] += 1;
  int16_t incr = 0;
  if (takenColor != ColorNone) {
    incr = TakeCapturedPiece(pos, side, f, t, taken, st);
    pos.INCscore = incr;
  }
  MovePiece(pos, side, f, t);
  if (flags & MovePromote) {
    Promote(pos, side, f, t);
    pos.INCscore = static_cast<int16_t>(incr - sf);
  } else if (pos.board[t] == PieceKing) {
    pos.kingmoved[side] += 1;
  }
  if (flags & MoveEnPassant) {
    // The pawn taken in passing; the lists and counters are simplest recounted.
    const int16_t e = f < t ? static_cast<int16_t>(t - 8) : static_cast<int16_t>(t + 8);
    pos.board[e] = PieceNone;
    pos.color[e] = ColorNone;
    InitializeStats(pos);
  } else {
    ToggleStep(pos, side, pos.board[t], f, t);
  }
  QUORVANE_CHECK_BOARD(pos);
}

void UnmakeMove(Position& pos, GameHistory& game, int16_t side, const MoveNode& node,
                const MoveUndo& undo) {
  const int16_t xside = otherside[side];
  const int16_t f = static_cast<int16_t>(node.fromSq);
  const int16_t t = static_cast<int16_t>(node.toSq);
  const uint16_t flags = node.moveFlags;
  // Every caller unmakes the move it made last, with hashflag unchanged between: the keys
  // MakeMove found are those of the position it leaves here (XOR toggles undo themselves).
  const GameRecord& rec = game.GameList[game.GameCnt];
  game.GameCnt -= 1;
  pos.epsquare = -1;
  if (flags & MoveCastle) {
    castle(pos, side, f, t, kCastleUnmake);
    QUORVANE_CHECK_BOARD(pos);
    return;
  }
  // The saved values and the piece read once: the board's stores could alias the record.
  const int16_t tempb = undo.taken, tempc = undo.takenColor, tempsf = undo.fromValue,
                tempst = undo.toValue;
  const int16_t moved = pos.board[t];
  const uint64_t step = (uint64_t{1} << f) | (uint64_t{1} << t);
  pos.occupied[side] ^= step;
  pos.kinds[moved] ^= step;
  pos.Mvboard[f] -= 1;
  pos.Mvboard[t] -= 1;
  pos.color[f] = pos.color[t];
  pos.board[f] = moved;
  pos.svalue[f] = tempsf;
  pos.Pindex[f] = pos.Pindex[t];
  pos.PieceList[side][pos.Pindex[f]] = f;
  pos.color[t] = tempc;
  pos.board[t] = tempb;
  pos.svalue[t] = tempst;
  if (flags & MovePromote) Demote(pos, side, f, t);
  if (tempc != ColorNone) PutBackTaken(pos, side, f, t, tempb, tempc);
  if (pos.board[f] == PieceKing) pos.kingmoved[side] -= 1;
  if (flags & MoveEnPassant) {
    const int16_t e = f >= t ? static_cast<int16_t>(t + 8) : static_cast<int16_t>(t - 8);
    pos.board[e] = PiecePawn;
    pos.color[e] = xside;
    InitializeStats(pos);
  } else if (pos.hashflag) {
    pos.hashbd = rec.keysBd;
    pos.hashkey = rec.keysKey;
  }
  QUORVANE_CHECK_BOARD(pos);
}

namespace {

struct CastleSquares {
  int16_t rookFrom, rookTo, passed;  // passed: the square the king crosses
};

CastleSquares SquaresOf(Square kingFrom, Square kingTo) {
  if (kingTo > kingFrom) {
    return {static_cast<int16_t>(kingFrom + 3), static_cast<int16_t>(kingTo - 1),
            static_cast<int16_t>(kingFrom + 1)};
  }
  return {static_cast<int16_t>(kingFrom - 4), static_cast<int16_t>(kingTo + 1),
          static_cast<int16_t>(kingFrom - 1)};
}

// King and rook at home and unmoved, the squares between empty, and the king neither in check
// nor crossing or reaching an attacked square.
bool CastlingAllowed(const Position& pos, int16_t side, Square kingFrom, Square kingTo,
                     const CastleSquares& c) {
  const int16_t xside = otherside[side];
  // Only a king on its own home square castles; this also keeps every square on the board.
  const int16_t home = side == ColorWhite ? 4 : 60;
  if (kingFrom != home || (kingTo != home + 2 && kingTo != home - 2)) return false;
  if (pos.board[kingFrom] != PieceKing) return false;
  if (pos.board[c.rookFrom] != PieceRook || pos.color[c.rookFrom] != side) return false;
  if (pos.Mvboard[kingFrom] != 0 || pos.Mvboard[c.rookFrom] != 0) return false;
  if (pos.color[kingTo] != ColorNone || pos.color[c.rookTo] != ColorNone) return false;
  if (kingTo < kingFrom && pos.color[kingTo - 1] != ColorNone) return false;
  return !(SqAtakd(pos, kingFrom, xside) || SqAtakd(pos, kingTo, xside) ||
           SqAtakd(pos, c.passed, xside));
}

// Puts king and rook from their squares to the others, lists and keys included.
void MoveKingAndRook(Position& pos, int16_t side, Square kFrom, Square kTo, Square rFrom,
                     Square rTo) {
  pos.board[kTo] = PieceKing;
  pos.color[kTo] = side;
  pos.Pindex[kTo] = 0;
  pos.PieceList[side][0] = kTo;
  pos.board[rTo] = PieceRook;
  pos.color[rTo] = side;
  pos.Pindex[rTo] = pos.Pindex[rFrom];
  pos.PieceList[side][pos.Pindex[rTo]] = rTo;
  pos.board[kFrom] = PieceNone;
  pos.color[kFrom] = ColorNone;
  pos.board[rFrom] = PieceNone;
  pos.color[rFrom] = ColorNone;
  const uint64_t kings = (uint64_t{1} << kFrom) | (uint64_t{1} << kTo);
  const uint64_t rooks = (uint64_t{1} << rFrom) | (uint64_t{1} << rTo);
  pos.occupied[side] ^= kings | rooks;
  pos.kinds[PieceKing] ^= kings;
  pos.kinds[PieceRook] ^= rooks;
  ToggleStep(pos, side, PieceKing, kFrom, kTo);
  ToggleStep(pos, side, PieceRook, rFrom, rTo);
}

}  // namespace

bool CanCastle(const Position& pos, int16_t side, Square kingFrom, Square kingTo) {
  return CastlingAllowed(pos, side, kingFrom, kingTo, SquaresOf(kingFrom, kingTo));
}

bool LeavesKingAttacked(Position& pos, GameHistory& game, int16_t side, const MoveNode& node) {
  const int16_t savedEp = pos.epsquare, savedTo = pos.TOsquare, savedInc = pos.INCscore;
  const GameRecord savedRecord = game.GameList[game.GameCnt + 1];
  MoveUndo undo;
  MakeMove(pos, game, side, node, undo);
  const bool attacked = InCheck(pos, side);
  UnmakeMove(pos, game, side, node, undo);
  game.GameList[game.GameCnt + 1] = savedRecord;
  pos.epsquare = savedEp;
  pos.TOsquare = savedTo;
  pos.INCscore = savedInc;
  return attacked;
}

int16_t castle(Position& pos, int16_t side, Square kingFrom, Square kingTo, int16_t mode) {
  const CastleSquares c = SquaresOf(kingFrom, kingTo);
  if (mode == kCastleTest) return CastlingAllowed(pos, side, kingFrom, kingTo, c) ? 1 : 0;
  if (mode == kCastleMake) {
    pos.castld[side] = 1;
    pos.Mvboard[kingFrom] += 1;
    pos.Mvboard[c.rookFrom] += 1;
    MoveKingAndRook(pos, side, kingFrom, kingTo, c.rookFrom, c.rookTo);
  } else {
    pos.castld[side] = 0;
    pos.Mvboard[kingFrom] -= 1;
    pos.Mvboard[c.rookFrom] -= 1;
    MoveKingAndRook(pos, side, kingTo, kingFrom, c.rookTo, c.rookFrom);
  }
  return 1;
}

}  // namespace quorvane
