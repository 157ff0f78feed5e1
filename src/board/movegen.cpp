#include "board/movegen.h"

#include "board/board.h"
#include "board/makemove.h"
#include "board/rays.h"
#include "board/state.h"

namespace quorvane {

namespace {

// An en passant capture needs the enemy pawn that just passed epsquare; after one side has
// moved twice in a row there may be none.
inline bool EnPassantTarget(int16_t t, int16_t side) {
  if (t != epsquare || epsquare < 0) return false;
  const int behind = side == ColorWhite ? t - 8 : t + 8;
  return behind >= 0 && behind < 64 && board[behind] == PiecePawn &&
         color[behind] == otherside[side];
}

// The squares a pawn (its captures), knight or king of side reaches from square.
inline const Hops& HopsOf(int piece, int side, int square) {
  if (piece == PiecePawn) return PawnHops[side][square];
  return piece == PieceKnight ? KnightHops[square] : KingHops[square];
}

// LinkMove's body, inlined into the generator (it runs for every move generated); the count
// n of the ply's moves stays in a register and the caller stores it in TrPnt once.
inline void AddMove(int& n, int16_t from, int16_t to, int16_t xside) {
  if (n >= kTreeSize) return;  // never reached: the search stops generating near the end
  MoveNode& node = Tree[n++];
  node.fromSq = static_cast<uint16_t>(from);
  node.toSq = static_cast<uint16_t>(to);
  node.moveFlags = 0;
  const uint16_t mv = PackMove(from, to);
  int s = 0;
  if (mv == Swag0) {
    s = 2000;
  } else if (mv == Swag1) {
    s = 60;
  } else if (mv == Swag2) {
    s = 50;
  } else if (mv == Swag3) {
    s = 40;
  } else if (mv == Swag4) {
    s = 30;
  }
  if (color[to] != ColorNone) {
    node.moveFlags = MoveCapture;
    s += value[board[to]] - board[from];
    if (to == TOsquare) s += 500;
  }
  if (board[from] == PiecePawn) {
    if (row[to] == 0 || row[to] == 7) {
      s += 800;
      node.moveFlags |= MovePromote;
    } else if (row[to] == 1 || row[to] == 6) {
      s += 600;
      node.moveFlags |= MovePawnTo7th;
    } else if (to == epsquare) {
      node.moveFlags |= MoveEnPassant;
    }
  }
  const int h = from * 64 + to + (xside == ColorWhite ? 4096 : 0);
  node.moveScore = static_cast<int16_t>(s + history[h] - 20000);
}

// The moves of the piece on square, added at n.
void AddPieceMoves(int& n, int16_t square, int16_t side, int16_t xside) {
  const int16_t piece = board[square];
  const std::array<Ray, 16>& rays = Rays[square];
  if (sweep[piece]) {
    for (int d = Dstart[piece]; d <= Dstop[piece]; ++d) {
      for (int j = 0; j < rays[d].n; ++j) {
        const int16_t t = rays[d].sq[j];
        if (color[t] == ColorNone) {
          AddMove(n, square, t, xside);
          continue;
        }
        if (color[t] == xside) AddMove(n, square, t, xside);
        break;
      }
    }
    return;
  }
  if (piece == PiecePawn) {
    const int16_t ahead = side == ColorWhite ? square + 8 : square - 8;
    if (ahead >= 0 && ahead < 64 && color[ahead] == ColorNone) {
      AddMove(n, square, ahead, xside);
      const int16_t twice = side == ColorWhite ? square + 16 : square - 16;
      const int16_t start = side == ColorWhite ? 1 : 6;
      if (row[square] == start && color[twice] == ColorNone) AddMove(n, square, twice, xside);
    }
    const Hops& hops = PawnHops[side][square];
    for (int j = 0; j < hops.n; ++j) {
      const int16_t to = hops.sq[j];
      if (color[to] == xside || EnPassantTarget(to, side)) AddMove(n, square, to, xside);
    }
    return;
  }
  const Hops& hops = HopsOf(piece, side, square);
  for (int j = 0; j < hops.n; ++j) {
    if (color[hops.sq[j]] != side) AddMove(n, square, hops.sq[j], xside);
  }
}

}  // namespace

void LinkMove(int16_t ply, int16_t from, int16_t to, int16_t xside) {
  int n = TrPnt[ply + 1];
  AddMove(n, from, to, xside);
  TrPnt[ply + 1] = static_cast<int16_t>(n);
}

void PieceMoves(int16_t ply, int16_t square, int16_t side, int16_t xside) {
  int n = TrPnt[ply + 1];
  AddPieceMoves(n, square, side, xside);
  TrPnt[ply + 1] = static_cast<int16_t>(n);
}

void MoveList(int16_t side, int16_t ply) {
  const int16_t xside = otherside[side];
  Swag0 = PV != 0 ? PV : killr0[ply];
  Swag1 = killr1[ply];
  Swag2 = killr2[ply];
  Swag3 = killr3[ply];
  Swag4 = ply > 2 ? killr1[ply - 2] : 0;
  Dstart[PiecePawn] = Dpwn[side];
  Dstop[PiecePawn] = static_cast<int16_t>(Dpwn[side] + 1);
  int n = TrPnt[ply];
  for (int i = PieceCnt[side]; i >= 0; --i) AddPieceMoves(n, PieceList[side][i], side, xside);
  TrPnt[ply + 1] = static_cast<int16_t>(n);
  if (kingmoved[side] == 0 && castld[side] == 0) {
    const int16_t k = PieceList[side][0];
    for (int16_t to : {static_cast<int16_t>(k + 2), static_cast<int16_t>(k - 2)}) {
      if (castle(side, k, to, kCastleTest)) {
        const int16_t before = TrPnt[ply + 1];
        LinkMove(ply, k, to, xside);
        if (TrPnt[ply + 1] != before) Tree[before].moveFlags |= MoveCastle;
      }
    }
  }
}

void GenerateCaptures(int16_t side, int16_t xside, int16_t ply) {
  int n = TrPnt[ply];
  Dstart[PiecePawn] = Dpwn[side];
  Dstop[PiecePawn] = static_cast<int16_t>(Dpwn[side] + 1);
  auto list = [&](int16_t from, int16_t to, int16_t piece) {
    if (n >= kTreeSize) return;
    MoveNode& node = Tree[n++];
    node.fromSq = static_cast<uint16_t>(from);
    node.toSq = static_cast<uint16_t>(to);
    if (piece == PiecePawn && (to < 8 || to > 55)) {
      node.moveFlags = MoveCapture | MovePromote;
      node.moveScore = 1100;
    } else {
      node.moveFlags = MoveCapture;
      node.moveScore = static_cast<int16_t>(value[board[to]] + svalue[to] - piece);
    }
  };
  for (int i = 0; i <= PieceCnt[side]; ++i) {
    const int16_t square = PieceList[side][i];
    const int16_t piece = board[square];
    const std::array<Ray, 16>& rays = Rays[square];
    if (sweep[piece]) {
      for (int d = Dstart[piece]; d <= Dstop[piece]; ++d) {
        for (int j = 0; j < rays[d].n; ++j) {
          const int16_t t = rays[d].sq[j];
          if (color[t] == ColorNone) continue;
          if (color[t] == xside) list(square, t, piece);
          break;
        }
      }
      continue;
    }
    const Hops& hops = HopsOf(piece, side, square);
    for (int j = 0; j < hops.n; ++j) {
      if (color[hops.sq[j]] == xside) list(square, hops.sq[j], piece);
    }
    if (piece == PiecePawn) {
      const bool on7th = side == ColorWhite ? row[square] == 6 : row[square] == 1;
      const int16_t ahead = side == ColorWhite ? square + 8 : square - 8;
      if (on7th && color[ahead] == ColorNone) list(square, ahead, piece);
    }
  }
  TrPnt[ply + 1] = static_cast<int16_t>(n);
}

}  // namespace quorvane
