#include "search/search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "board/board.h"
#include "board/globals.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "eval/globals.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/select.h"
#include "search/tt.h"

namespace quorvane {

SearchTables searchTables;

namespace {

inline int16_t DrawScore(int16_t side) {
  return static_cast<int16_t>(side == computer ? contempt : -contempt);
}

// Counts how often the position has occurred since the last irreversible move: walking back
// through the record, the squares touched cancel out exactly when the position repeats.
int16_t CountRepetitions() {
  std::array<int16_t, 64> counter{};
  int16_t c = 0;
  int16_t count = 0;
  // A position set up with a halfmove clock has its base before the record's start.
  for (int i = GameCnt; i > Game50 && i >= 0; --i) {
    const uint16_t mv = GameList[i].packedMove;
    const int f = MoveFrom(mv) & 63;
    const int t = MoveTo(mv) & 63;
    if (++counter[f] == 0) {
      --c;
    } else {
      ++c;
    }
    if (--counter[t] == 0) {
      --c;
    } else {
      ++c;
    }
    if (c == 0) ++count;
  }
  return count;
}

// A random 64-bit number per square, made at compile time (splitmix64).
constexpr std::array<uint64_t, 64> MakeSquareCodes() {
  std::array<uint64_t, 64> z{};
  uint64_t x = 0x9E3779B97F4A7C15u;
  for (uint64_t& v : z) {
    x += 0x9E3779B97F4A7C15u;
    uint64_t y = x;
    y = (y ^ (y >> 30)) * 0xBF58476D1CE4E5B9u;
    y = (y ^ (y >> 27)) * 0x94D049BB133111EBu;
    v = y ^ (y >> 31);
  }
  return z;
}
constexpr std::array<uint64_t, 64> SquareCode = MakeSquareCodes();

// As CountRepetitions, but first a cheap pass: where the squares cancel, the sum of a code per
// from-square less one per to-square is 0. Only when that sum meets 0 somewhere (a repetition,
// or by rare chance) is the exact count made; otherwise the count is 0.
int16_t RepetitionCount() {
  uint64_t sum = 0;
  bool maybe = false;
  for (int i = GameCnt; i > Game50 && i >= 0; --i) {
    const uint16_t mv = GameList[i].packedMove;
    sum += SquareCode[MoveFrom(mv) & 63] - SquareCode[MoveTo(mv) & 63];
    maybe |= sum == 0;
  }
  return maybe ? CountRepetitions() : 0;
}

// Whether the move just made (still on the board) resets the fifty-move count.
inline bool ResetsFiftyMoveCount(const MoveNode& node) {
  return (node.moveFlags & (MoveCapture | MoveCastle | MovePromote | MoveEnPassant)) != 0 ||
         board[node.toSq] == PiecePawn;
}

// Brings the highest key of Tree[j..end-1] to j; the earliest of equal keys wins.
inline void PickBest(int j, int end) {
  // Two interleaved scans halve the chain of compares; selects, since which key wins is as
  // good as random for a branch.
  int best[2] = {j, j};
  int16_t top[2] = {Tree[j].moveScore, Tree[j].moveScore};
  int k = j + 1;
  for (; k + 1 < end; k += 2) {
    for (int h = 0; h < 2; ++h) {
      const int16_t key = Tree[k + h].moveScore;
      const bool higher = key > top[h];
      best[h] = higher ? k + h : best[h];
      top[h] = higher ? key : top[h];
    }
  }
  if (k < end && Tree[k].moveScore > top[0]) {
    best[0] = k;
    top[0] = Tree[k].moveScore;
  }
  const bool second = top[1] > top[0] || (top[1] == top[0] && best[1] < best[0]);
  const int b = second ? best[1] : best[0];
  if (b != j) std::swap(Tree[j], Tree[b]);
}

// Time allowed for the next root move, from how the search of this move is going.
void SetRootExtraTime(int16_t best, int16_t alpha, int16_t previous) {
  const int d = best - Zscore;
  const int z = zwndw;
  if (best < alpha) {
    ExtraTime = 10 * ResponseTime;
  } else if (d > -z && best - previous > 4 * z) {
    ExtraTime = -(ResponseTime / 3);
  } else if (d > -z) {
    ExtraTime = 0;
  } else if (d > -3 * z) {
    ExtraTime = ResponseTime;
  } else if (d > -9 * z) {
    ExtraTime = 3 * ResponseTime;
  } else {
    ExtraTime = 5 * ResponseTime;
  }
}

// Reads the clock (and, while listening, the input) every 500 nodes.
inline void CheckClock() {
  if (NodeCnt > ETnodes) {
    ElapsedTime(kClockCheck);
    if (StopOnInput && Reporter().InputWaiting()) timeout = 1;
    if (Reporter().StopNow()) timeout = 1;
  }
}

// Step 5: the check, pawn-threat and recapture extensions at full width; in quiescence, a
// full ply for checks, threats and a root move that leaves pieces hanging, or for the same
// side checking twice running with different pieces.
inline int16_t ExtendedDepth(int16_t side, int16_t ply, int16_t depth, int16_t score, int16_t alpha,
                             int16_t beta) {
  if (depth > 0) {
    if (InChk || PawnThreat[ply - 1]) return static_cast<int16_t>(depth + 1);
    // A recapture, only on a line that has not been extended yet.
    if (rcptr && score > alpha && score < beta && ply > 2 && CptrFlag[ply - 1] &&
        CptrFlag[ply - 2] && depth == Sdepth + 1 - ply) {
      return static_cast<int16_t>(depth + 1);
    }
    return depth;
  }
  if (score >= alpha && (InChk || PawnThreat[ply - 1] || (hung[side] > 1 && ply == Sdepth + 1))) {
    return 1;
  }
  if (score <= beta && ply > 4 && ply < Sdepth + 4 && ChkFlag[ply - 2] && ChkFlag[ply - 4] &&
      ChkFlag[ply - 2] != ChkFlag[ply - 4]) {
    return 1;
  }
  return depth;
}

// Step 9: the node's moves (the root's list is the move choice's), appended to the tree.
inline void GenerateNodeMoves(int16_t side, int16_t ply, int16_t depth) {
  if (ply == 1) return;
  if (depth <= 0) {
    GenerateCaptures(position, moveTree, side, otherside[side], ply);
  } else {
    MoveList(position, moveTree, searchMemory, side, ply);
  }
}

// Step 12.5.5: the move just searched draws (a repetition, the fifty-move count, a stalemate).
inline bool IsDrawingMove(int16_t ply, int16_t s, int16_t childRepeats) {
  // A move that leaves the own king en prise stays illegal even when the game has run 50
  // moves without progress; otherwise it could be chosen as a "draw".
  if (s == ply - (kKingCapture - 1)) return false;
  // A capture, pawn move or castling on the line starts the fifty-move count afresh.
  const bool fiftyMoves = GameCnt - Game50 > 99 && !LineIrreversible[ply];
  return childRepeats > 1 || fiftyMoves || (s == kNoReply - ply && ChkFlag[ply] == 0);
}

// Step 12.5: the value of one move of the node, searched, or its final score when it has
// one; the move's moveScore and flags are brought up to date.
int16_t ScoreMove(int16_t side, int16_t ply, int16_t depth, int16_t beta, int16_t ralpha,
                  MoveNode& node, uint16_t* childLine) {
  if (node.moveFlags & MoveExact) return node.moveScore;
  MoveUndo undo;
  MakeMove(position, gameHistory, side, node, undo);
  PawnThreat[ply] = node.moveFlags & MovePawnTo7th;
  CptrFlag[ply] = node.moveFlags & MoveCapture;
  Tscore[ply] = node.moveScore;
  LineIrreversible[ply] = LineIrreversible[ply - 1] || ResetsFiftyMoveCount(node);
  int16_t childRepeats = 0;
  int16_t s = static_cast<int16_t>(-search(
      otherside[side], static_cast<int16_t>(ply + 1), static_cast<int16_t>(depth - 1),
      static_cast<int16_t>(-beta), static_cast<int16_t>(-ralpha), childLine, &childRepeats));
  node.moveScore = s;
  if (s > kMateRange || s < -kMateRange) {
    node.moveFlags |= MoveExact;
  } else if (childRepeats == 1) {
    s = static_cast<int16_t>(s / 2);  // the reply position occurred once before
    node.moveScore = s;
  }
  if (IsDrawingMove(ply, s, childRepeats)) {
    node.moveFlags |= MoveDraw | MoveExact;
    s = DrawScore(side);
    node.moveScore = s;
  }
  UnmakeMove(position, gameHistory, side, node, undo);
  return s;
}

// The best move of a node so far, and the window it leaves.
struct NodeBest {
  int16_t best;
  int16_t ralpha;
  int index;  // in the tree
};

// Step 12.6: a better move becomes the node's best and heads its line, with the depth bonus
// when it raised alpha; at the root it moves to the front of the list and is reported.
void TakeBetterMove(int16_t ply, int16_t depth, int16_t beta, int j, int16_t s, NodeBest& n,
                    uint16_t* line, const uint16_t* childLine) {
  MoveNode& node = Tree[j];
  if (depth > 0 && s > n.ralpha && !(node.moveFlags & MoveExact)) {
    s = static_cast<int16_t>(s + depth);
    node.moveScore = static_cast<int16_t>(node.moveScore + depth);
  }
  n.best = s;
  n.ralpha = std::max(n.ralpha, s);
  n.index = j;
  line[ply] = PackMove(node.fromSq, node.toSq);
  int k = ply + 1;
  for (; k < kMaxPly && childLine[k] != 0; ++k) line[k] = childLine[k];
  if (k < kMaxPly) line[k] = 0;
  if (ply != 1) return;
  if (s == n.ralpha) {
    const MoveNode moved = Tree[j];
    for (int i = j; i > 0; --i) Tree[i] = Tree[i - 1];
    Tree[0] = moved;
    n.index = 0;
  }
  if (Sdepth > 2) Reporter().Iteration(s, line, s > beta ? '+' : s < n.ralpha ? '-' : '&');
}

// Steps 14 to 16: the node's best move goes into the table, the history and the killers.
void RememberBestMove(int16_t side, int16_t ply, int16_t depth, const NodeBest& n, int16_t beta,
                      int16_t alpha0, int16_t beta0, int16_t repeats) {
  const MoveNode& chosen = Tree[n.index];
  const uint16_t m = PackMove(chosen.fromSq, chosen.toSq);
  if (hashflag && repeats == 0) RecordPosition(side, depth, m, n.best, alpha0, beta0);

  const int h = chosen.fromSq * 64 + chosen.toSq + (side == ColorBlack ? 4096 : 0);
  if (history[h] < 150) history[h] = static_cast<uint8_t>(std::min(255, history[h] + 2 * depth));

  // Not a recapture on the square the last move went to.
  if (GameCnt < 0 || MoveTo(GameList[GameCnt].packedMove) != chosen.toSq) {
    if (n.best > beta) {
      if (killr1[ply] != m) {
        killr2[ply] = killr1[ply];
        killr1[ply] = m;
      }
    } else {
      killr3[ply] = m;
    }
  }
  killr0[ply] = n.best > kMateRange ? m : 0;
}

}  // namespace

int16_t search(int16_t side, int16_t ply, int16_t depth, int16_t alpha, int16_t beta,
               uint16_t* line, int16_t* repeats) {
  NodeCnt += 1;
  if (ply > SelDepth) SelDepth = ply;
  *repeats = 0;
  if (ply <= Sdepth + 3 && GameCnt > Game50 + 3) {
    *repeats = RepetitionCount();
    // At the root only a repetition by the rules (same side to move, same rights) stops play.
    if (*repeats > 1 && (ply > 1 || RootRepeatsByRule)) return 0;
  }

  int16_t score = EvaluateLeaf(evalContext, position, LeafSettings{Sdepth, xwndw, dither}, side,
                               otherside[side], ply, depth, alpha, beta);
  if (score > kMateRange || ply > 27 || TrPnt[ply] > kTreeLimit) return score;
  depth = ExtendedDepth(side, ply, depth, score, alpha, beta);

  line[ply] = 0;
  PV = 0;
  if (depth >= 1 && hashflag && ply >= 2) {
    if (LookupPosition(side, ply, depth, &alpha, &beta, &score, line)) return alpha;
  }

  const int plyLimit = Sdepth == 1 ? Sdepth + 7 : Sdepth + 11;
  if (ply > plyLimit) return score;
  if (depth <= 0 && score > beta) return score;  // stand pat

  GenerateNodeMoves(side, ply, depth);
  const int end = TrPnt[ply + 1];
  if (TrPnt[ply] == end) return score;

  const bool futile = depth <= 0 && ply > Sdepth + 1 && ChkFlag[ply - 2] == 0 && slk == 0;
  NodeBest n;
  n.best = depth <= 0 ? score : kUnsearched;
  n.ralpha = std::max(alpha, n.best);
  n.index = TrPnt[ply];
  const int16_t alpha0 = alpha;
  const int16_t beta0 = beta;
  std::array<uint16_t, kMaxPly> childLine{};

  for (int j = TrPnt[ply]; n.best < beta && j < end; ++j) {
    if (ply >= 2) PickBest(j, end);
    MoveNode& node = Tree[j];
    childLine[ply + 1] = 0;
    // The remaining captures are keyed no higher: none can lift the score to alpha.
    if (futile && score + node.moveScore < n.ralpha) break;
    if (ply == 1 && j > TrPnt[1]) SetRootExtraTime(n.best, n.ralpha, node.moveScore);
    const int16_t s = ScoreMove(side, ply, depth, beta, n.ralpha, node, childLine.data());
    if (s > n.best && !timeout) TakeBetterMove(ply, depth, beta, j, s, n, line, childLine.data());
    CheckClock();
    if (timeout) return static_cast<int16_t>(-Tscore[ply - 1]);
  }

  if (depth <= 0) return n.best;
  RememberBestMove(side, ply, depth, n, beta, alpha0, beta0, *repeats);
  return n.best;
}

}  // namespace quorvane
