#include "board/movegen.h"

#include "board/board.h"
#include "board/makemove.h"
#include "board/rays.h"
#include "board/state.h"

// Inlined into MoveList, a generation's state stays in registers instead of memory.
#if defined(_MSC_VER) && !defined(__clang__)
#define QUORVANE_ALWAYS_INLINE __forceinline
#else
#define QUORVANE_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace quorvane {

namespace {

// An en passant capture needs the enemy pawn that just passed epsquare; after one side has
// moved twice in a row there may be none.
inline bool EnPassantTarget(const Position& pos, int16_t t, int16_t side) {
  if (t != pos.epsquare || pos.epsquare < 0) return false;
  const int behind = side == ColorWhite ? t - 8 : t + 8;
  return behind >= 0 && behind < 64 && pos.board[behind] == PiecePawn &&
         pos.color[behind] == otherside[side];
}

// The squares a pawn (its captures), knight or king of side reaches from square.
inline const Hops& HopsOf(int piece, int side, int square) {
  if (piece == PiecePawn) return PawnHops[side][square];
  return piece == PieceKnight ? KnightHops[square] : KingHops[square];
}

// What a pawn's move to a square adds to its score and flags: the last rank, the one before.
struct PawnStep {
  int16_t bonus;
  uint16_t flags;
};
constexpr std::array<PawnStep, 64> MakePawnSteps() {
  std::array<PawnStep, 64> p{};
  for (int s = 0; s < 64; ++s) {
    const int r = s / 8;
    if (r == 0 || r == 7) p[s] = {800, MovePromote};
    if (r == 1 || r == 6) p[s] = {600, MovePawnTo7th};
  }
  return p;
}
constexpr std::array<PawnStep, 64> PawnSteps = MakePawnSteps();

// One generation's moves go in at n; what each move's score needs is read once (the preferred
// moves copied, so the tree's stores cannot make them be read again).
struct Adder {
  const Position& pos;
  MoveTree& tree;
  const uint8_t* history;  // the mover's half of history
  int n;
  int16_t xside;
  uint16_t swag[5];    // Swag0..Swag4
  SquareSet killerTo;  // the killers' target squares: other moves skip the five comparisons

  Adder(const Position& p, MoveTree& t, const SearchMemory& mem, int start, int16_t x)
      : pos(p),
        tree(t),
        history(mem.history.data() + (x == ColorWhite ? 4096 : 0)),
        n(start),
        xside(x),
        swag{mem.Swag0, mem.Swag1, mem.Swag2, mem.Swag3, mem.Swag4},
        killerTo(Bit(mem.Swag0 & 63) | Bit(mem.Swag1 & 63) | Bit(mem.Swag2 & 63) |
                 Bit(mem.Swag3 & 63) | Bit(mem.Swag4 & 63)) {}

  int Killer(int16_t from, int16_t to) const {
    if (((killerTo >> to) & 1) == 0) return 0;
    const uint16_t mv = PackMove(from, to);
    if (mv == swag[0]) return 2000;
    if (mv == swag[1]) return 60;
    if (mv == swag[2]) return 50;
    if (mv == swag[3]) return 40;
    return mv == swag[4] ? 30 : 0;
  }

  // The node for the next move, or null once the tree is full (the search stops before).
  MoveNode* Next(int16_t from, int16_t to, uint16_t flags) {
    if (n >= kTreeSize) return nullptr;
    MoveNode* node = &tree.Tree[n++];
    node->fromSq = static_cast<uint16_t>(from);
    node->toSq = static_cast<uint16_t>(to);
    node->moveFlags = flags;
    return node;
  }

  void Score(MoveNode* node, int16_t from, int16_t to, int s) const {
    const auto key = static_cast<int16_t>(s + history[from * 64 + to] - 20000);
    node->moveScore = key;
    tree.keys[node - tree.Tree.data()] = key;
  }

  // A move of a knight, bishop, rook, queen or king to an empty square.
  void Quiet(int16_t from, int16_t to) {
    MoveNode* node = Next(from, to, 0);
    if (node != nullptr) Score(node, from, to, Killer(from, to));
  }

  // Quiet moves to the first count squares of a ray; the count of moves stays in a register.
  void QuietRun(int16_t from, const int8_t* to, int count) {
    int k = n;
    const uint8_t* h = &history[from * 64];
    for (int j = 0; j < count && k < kTreeSize; ++j) {
      MoveNode& node = tree.Tree[k++];
      node.fromSq = static_cast<uint16_t>(from);
      node.toSq = static_cast<uint16_t>(to[j]);
      node.moveFlags = 0;
      const auto key = static_cast<int16_t>(Killer(from, to[j]) + h[to[j]] - 20000);
      node.moveScore = key;
      tree.keys[k - 1] = key;
    }
    n = k;
  }

  // A capture by a knight, bishop, rook, queen or king.
  void Capture(int16_t from, int16_t to, int16_t piece) {
    MoveNode* node = Next(from, to, MoveCapture);
    if (node == nullptr) return;
    int s = Killer(from, to) + PieceValue[pos.board[to]] - piece;
    if (to == pos.TOsquare) s += 500;
    Score(node, from, to, s);
  }

  // A pawn's move: a capture or not, its rank (or en passant) adds a bonus and a flag.
  void PawnMove(int16_t from, int16_t to, bool capture) {
    MoveNode* node = Next(from, to, capture ? MoveCapture : 0);
    if (node == nullptr) return;
    int s = Killer(from, to);
    if (capture) {
      s += PieceValue[pos.board[to]] - PiecePawn;
      if (to == pos.TOsquare) s += 500;
    }
    const PawnStep& p = PawnSteps[to];
    s += p.bonus;
    node->moveFlags |= p.flags;
    if (p.flags == 0 && to == pos.epsquare) node->moveFlags |= MoveEnPassant;
    Score(node, from, to, s);
  }

  // Any move, the piece and the target read from the board.
  void Any(int16_t from, int16_t to) {
    MoveNode* node = Next(from, to, 0);
    if (node == nullptr) return;
    int s = Killer(from, to);
    if (pos.color[to] != ColorNone) {
      node->moveFlags = MoveCapture;
      s += PieceValue[pos.board[to]] - pos.board[from];
      if (to == pos.TOsquare) s += 500;
    }
    if (pos.board[from] == PiecePawn) {
      const PawnStep& p = PawnSteps[to];
      s += p.bonus;
      node->moveFlags |= p.flags;
      if (p.flags == 0 && to == pos.epsquare) node->moveFlags |= MoveEnPassant;
    }
    Score(node, from, to, s);
  }

  // A bishop, rook or queen: per line the empty squares before its first piece, then that
  // piece when it is the enemy's.
  void Slides(int16_t square, int16_t piece) {
    const std::array<Ray, 16>& rays = Rays[square];
    const SquareSet occ = pos.occupied[ColorWhite] | pos.occupied[ColorBlack];
    for (int d = Dstart[piece]; d <= Dstop[piece]; ++d) {
      const int b = FirstBlocker(square, d, occ);
      // A counted loop: the squares before the blocker need no colour test.
      const int empty = b < 0 ? rays[d].n : Distance[square][b] - 1;
      QuietRun(square, rays[d].sq.data(), empty);
      if (b >= 0 && pos.color[b] == xside) Capture(square, static_cast<int16_t>(b), piece);
    }
  }

  void Pawn(int16_t square, int16_t side) {
    const int16_t ahead = side == ColorWhite ? square + 8 : square - 8;
    if (ahead >= 0 && ahead < 64 && pos.color[ahead] == ColorNone) {
      PawnMove(square, ahead, false);
      const int16_t twice = side == ColorWhite ? square + 16 : square - 16;
      const int16_t start = side == ColorWhite ? 1 : 6;
      if (SquareRank[square] == start && pos.color[twice] == ColorNone)
        PawnMove(square, twice, false);
    }
    const Hops& hops = PawnHops[side][square];
    for (int j = 0; j < hops.n; ++j) {
      const int16_t to = hops.sq[j];
      if (pos.color[to] == xside) {
        PawnMove(square, to, true);
      } else if (EnPassantTarget(pos, to, side)) {
        PawnMove(square, to, false);
      }
    }
  }

  // The moves of the piece on square.
  QUORVANE_ALWAYS_INLINE void Piece(int16_t square, int16_t side) {
    const int16_t piece = pos.board[square];
    if (SlidingPiece[piece]) return Slides(square, piece);
    if (piece == PiecePawn) return Pawn(square, side);
    const Hops& hops = HopsOf(piece, side, square);
    for (int j = 0; j < hops.n; ++j) {
      const int16_t to = hops.sq[j];
      if (pos.color[to] == ColorNone) {
        Quiet(square, to);
      } else if (pos.color[to] != side) {
        Capture(square, to, piece);
      }
    }
  }
};

}  // namespace

void LinkMove(const Position& pos, MoveTree& tree, const SearchMemory& mem, int16_t ply,
              Square from, Square to, int16_t xside) {
  Adder add(pos, tree, mem, tree.TrPnt[ply + 1], xside);
  add.Any(from, to);
  tree.TrPnt[ply + 1] = static_cast<int16_t>(add.n);
}

void PieceMoves(const Position& pos, MoveTree& tree, const SearchMemory& mem, int16_t ply,
                Square square, int16_t side, int16_t xside) {
  Adder add(pos, tree, mem, tree.TrPnt[ply + 1], xside);
  add.Piece(square, side);
  tree.TrPnt[ply + 1] = static_cast<int16_t>(add.n);
}

void MoveList(const Position& pos, MoveTree& tree, SearchMemory& mem, int16_t side, int16_t ply) {
  const int16_t xside = otherside[side];
  mem.Swag0 = mem.PV != 0 ? mem.PV : mem.killr0[ply];
  mem.Swag1 = mem.killr1[ply];
  mem.Swag2 = mem.killr2[ply];
  mem.Swag3 = mem.killr3[ply];
  mem.Swag4 = ply > 2 ? mem.killr1[ply - 2] : 0;
  Adder add(pos, tree, mem, tree.TrPnt[ply], xside);
  for (int i = pos.PieceCnt[side]; i >= 0; --i) add.Piece(pos.PieceList[side][i], side);
  tree.TrPnt[ply + 1] = static_cast<int16_t>(add.n);
  if (pos.kingmoved[side] == 0 && pos.castld[side] == 0) {
    const int16_t k = pos.PieceList[side][0];
    for (int16_t to : {static_cast<int16_t>(k + 2), static_cast<int16_t>(k - 2)}) {
      if (CanCastle(pos, side, k, to)) {
        const int16_t before = tree.TrPnt[ply + 1];
        LinkMove(pos, tree, mem, ply, k, to, xside);
        if (tree.TrPnt[ply + 1] != before) tree.Tree[before].moveFlags |= MoveCastle;
      }
    }
  }
}

namespace {

// The squares of side's hops (a pawn's captures, a knight's or king's steps) from square.
inline SquareSet HopSetOf(int piece, int side, int square) {
  if (piece == PiecePawn) return PawnSets[side][square];
  return piece == PieceKnight ? KnightSets[square] : KingSets[square];
}

// What a piece of each side and kind could take on an empty board; a pawn that may push to
// the last rank is never skipped. A piece whose set holds no enemy has no capture at all.
using ReachTable = std::array<std::array<std::array<SquareSet, 64>, 7>, 2>;
constexpr ReachTable MakeCaptureReach() {
  ReachTable r{};
  for (int side = 0; side < 2; ++side) {
    for (int s = 0; s < 64; ++s) {
      const bool on7th = s / 8 == (side == ColorWhite ? 6 : 1);
      r[side][PiecePawn][s] = on7th ? ~SquareSet{0} : PawnSets[side][s];
      r[side][PieceKnight][s] = KnightSets[s];
      r[side][PieceBishop][s] = LineSets[kBishopLines][s];
      r[side][PieceRook][s] = LineSets[kRookLines][s];
      r[side][PieceQueen][s] = LineSets[kBishopLines][s] | LineSets[kRookLines][s];
      r[side][PieceKing][s] = KingSets[s];
    }
  }
  return r;
}
constexpr ReachTable CaptureReach = MakeCaptureReach();

// The captures of one side, and its pawns' pushes to the last rank, go in at n.
struct CaptureAdder {
  const Position& pos;
  MoveTree& tree;
  int n;
  SquareSet enemy;
  SquareSet occ;

  void Add(int16_t from, int16_t to, int16_t piece) {
    if (n >= kTreeSize) return;
    MoveNode& node = tree.Tree[n++];
    node.fromSq = static_cast<uint16_t>(from);
    node.toSq = static_cast<uint16_t>(to);
    if (piece == PiecePawn && (to < 8 || to > 55)) {
      node.moveFlags = MoveCapture | MovePromote;
      node.moveScore = 1100;
    } else {
      node.moveFlags = MoveCapture;
      node.moveScore = static_cast<int16_t>(PieceValue[pos.board[to]] + pos.svalue[to] - piece);
    }
    tree.keys[n - 1] = node.moveScore;
  }

  // One test per line: its first piece, if the enemy's, is the only capture on it.
  void Slides(int16_t square, int16_t piece) {
    for (int d = Dstart[piece]; d <= Dstop[piece]; ++d) {
      if ((RayMasks[square][d] & enemy) == 0) continue;
      const int b = FirstBlocker(square, d, occ);
      if ((enemy >> b) & 1) Add(square, static_cast<int16_t>(b), piece);
    }
  }

  void Steps(int16_t square, int16_t piece, int16_t side) {
    if ((HopSetOf(piece, side, square) & enemy) == 0) return;
    const Hops& hops = HopsOf(piece, side, square);
    for (int j = 0; j < hops.n; ++j) {
      if ((enemy >> hops.sq[j]) & 1) Add(square, hops.sq[j], piece);
    }
  }

  void Piece(int16_t square, int16_t side) {
    const int16_t piece = pos.board[square];
    if (SlidingPiece[piece]) return Slides(square, piece);
    Steps(square, piece, side);
    if (piece == PiecePawn) {
      const bool on7th = side == ColorWhite ? SquareRank[square] == 6 : SquareRank[square] == 1;
      const int16_t ahead = side == ColorWhite ? square + 8 : square - 8;
      if (on7th && pos.color[ahead] == ColorNone) Add(square, ahead, piece);
    }
  }
};

}  // namespace

void GenerateCaptures(const Position& pos, MoveTree& tree, int16_t side, int16_t xside,
                      int16_t ply) {
  CaptureAdder add{pos, tree, tree.TrPnt[ply], pos.occupied[xside],
                   pos.occupied[side] | pos.occupied[xside]};
  const std::array<std::array<SquareSet, 64>, 7>& reach = CaptureReach[side];
  for (int i = 0; i <= pos.PieceCnt[side]; ++i) {
    const int16_t square = pos.PieceList[side][i];
    // Most pieces reach no enemy: they are passed before the branch on their kind.
    if ((reach[pos.board[square]][square] & add.enemy) != 0) add.Piece(square, side);
  }
  tree.TrPnt[ply + 1] = static_cast<int16_t>(add.n);
}

}  // namespace quorvane
