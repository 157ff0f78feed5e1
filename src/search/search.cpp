#include "search/search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "board/board.h"
#include "board/codepath.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/splitmix.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/select.h"
#include "search/tt.h"

namespace quorvane {

namespace {

inline Score DrawScore(const Search& s, int16_t side) {
  return static_cast<int16_t>(side == s.computer ? s.contempt : -s.contempt);
}

// Counts how often the position has occurred since the last irreversible move: walking back
// through the record, the squares touched cancel out exactly when the position repeats.
int16_t CountRepetitions(const Search& s) {
  std::array<int16_t, 64> counter{};
  int16_t c = 0;
  int16_t count = 0;
  // A position set up with a halfmove clock has its base before the record's start.
  for (int i = s.GameCnt; i > s.Game50 && i >= 0; --i) {
    const uint16_t mv = s.GameList[i].packedMove;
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
  for (uint64_t& v : z) v = SplitMix64(x);
  return z;
}
constexpr std::array<uint64_t, 64> SquareCode = MakeSquareCodes();

inline uint64_t MoveCode(PackedMove mv) {
  return SquareCode[MoveFrom(mv) & 63] - SquareCode[MoveTo(mv) & 63];
}

// A running sum's place in a set of them: its top six bits.
inline uint64_t SumBit(uint64_t sum) { return uint64_t{1} << (sum >> 58); }

// The running sums of the record up to the root, made once a root search (the record may have
// changed in any way between searches). The walk's window starts after the last irreversible
// move, which stays where it is while the search runs.
void SumRecordToRoot(Search& s) {
  uint64_t sum = 0, seen = 0;
  s.lineSums[0] = {};
  for (int i = 0; i <= s.GameCnt; ++i) {
    seen = i > s.Game50 ? seen | SumBit(sum) : 0;
    sum += MoveCode(s.GameList[i].packedMove);
    s.lineSums[i + 1] = {sum, seen};
  }
}

// The running sum after the move just made (the record's last entry).
inline void SumLastRecord(Search& s) {
  const int g = s.GameCnt;
  const Search::LineSum& before = s.lineSums[g];
  s.lineSums[g + 1] = {before.sum + MoveCode(s.GameList[g].packedMove),
                       g > s.Game50 ? before.seen | SumBit(before.sum) : 0};
}

// As CountRepetitions, but first cheap tests: where the squares cancel, the sum of a code per
// from-square less one per to-square over the walk is 0, so the running sum before the walk's
// last record equals the sum now. Where no sum of the window has the same top bits, none is
// equal; else the sums are compared, and only when one is equal (a repetition, or by rare
// chance) is the exact count made. Otherwise the count is 0.
int16_t RepetitionCount(const Search& s) {
  const Search::LineSum& now = s.lineSums[s.GameCnt + 1];
  if ((now.seen & SumBit(now.sum)) == 0) return 0;
  bool maybe = false;
  for (int i = std::max(s.Game50 + 1, 0); i <= s.GameCnt; ++i) {
    maybe |= s.lineSums[i].sum == now.sum;
  }
  return maybe ? CountRepetitions(s) : 0;
}

// The node's repetition count, near the root and where the record allows one; true
// when the node is a draw by it (at the root only a repetition by the rules, with the same
// side to move and rights, stops play).
inline bool EndsAsRepetition(const Search& s, int16_t ply, int16_t* repeats) {
  *repeats = 0;
  if (ply > s.Sdepth + 3 || s.GameCnt <= s.Game50 + 3) return false;
  *repeats = RepetitionCount(s);
  return *repeats > 1 && (ply > 1 || s.RootRepeatsByRule);
}

// Whether the move just made (still on the board) resets the fifty-move count.
inline bool ResetsFiftyMoveCount(const Search& s, const MoveNode& node) {
  return (node.moveFlags & (MoveCapture | MoveCastle | MovePromote | MoveEnPassant)) != 0 ||
         s.pos.board[node.toSq] == PiecePawn;
}

// Brings the highest key of Tree[j..end-1] to j; the earliest of equal keys wins.
inline int FirstOfHighest(const Search& s, int j, int end) {
  // Two interleaved scans halve the chain of compares; selects, since which key wins is as
  // good as random for a branch.
  int best[2] = {j, j};
  int16_t top[2] = {s.Tree[j].moveScore, s.Tree[j].moveScore};
  int k = j + 1;
  for (; k + 1 < end; k += 2) {
    for (int h = 0; h < 2; ++h) {
      const int16_t key = s.Tree[k + h].moveScore;
      const bool higher = key > top[h];
      best[h] = higher ? k + h : best[h];
      top[h] = higher ? key : top[h];
    }
  }
  if (k < end && s.Tree[k].moveScore > top[0]) {
    best[0] = k;
    top[0] = s.Tree[k].moveScore;
  }
  const bool second = top[1] > top[0] || (top[1] == top[0] && best[1] < best[0]);
  return second ? best[1] : best[0];
}

#if QUORVANE_HAS_V3_PATH
// The same, sixteen keys to a register: the highest key first, then the first place that
// holds it. The entries from end on are filled with the lowest key, so whole registers can
// be read (they belong to the node's children, which are done while it picks). Not forced
// inline: the search's v3 copy takes it in whole (flatten), the baseline copy never calls it.
__attribute__((target("arch=x86-64-v3"))) inline int FirstOfHighestV3(int16_t* keys, int j,
                                                                      int end) {
  const __m256i lowest = _mm256_set1_epi16(INT16_MIN);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + end), lowest);
  __m256i top = lowest;
  for (int k = j; k < end; k += 16) {
    top = _mm256_max_epi16(top, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + k)));
  }
  // The highest of eight lanes as the lowest of their complements (minpos is unsigned).
  const __m128i half = _mm_max_epi16(_mm256_castsi256_si128(top), _mm256_extracti128_si256(top, 1));
  const __m128i least = _mm_minpos_epu16(_mm_xor_si128(half, _mm_set1_epi16(0x7FFF)));
  const auto highest = static_cast<int16_t>(_mm_extract_epi16(least, 0) ^ 0x7FFF);
  const __m256i wanted = _mm256_set1_epi16(highest);
  for (int k = j;; k += 16) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + k));
    const auto hits =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(chunk, wanted)));
    if (hits != 0) return k + __builtin_ctz(hits) / 2;
  }
}
#endif

// Brings the highest key of Tree[j..end-1] to j; the earliest of equal keys wins. The v3 copy
// reads the keys from the tree's copy, which generation wrote: the entries from j on do not
// change while the node picks (its children write past end), so the copy stays true when
// each pick's swap is made in it too. The baseline copy scans the tree itself.
template <bool V3>
QUORVANE_FORCE_INLINE void PickBest(Search& s, int j, int end) {
#if QUORVANE_HAS_V3_PATH
  if constexpr (V3) {
    int16_t* keys = s.keys.data();
#if defined(QUORVANE_CHECK_INVARIANTS) && QUORVANE_CHECK_INVARIANTS
    for (int k = j; k < end; ++k) {
      if (keys[k] != s.Tree[k].moveScore) std::abort();
    }
#endif
    const int b = FirstOfHighestV3(keys, j, end);
    if (b == j) return;
    std::swap(s.Tree[j], s.Tree[b]);
    keys[b] = keys[j];
    return;
  }
#endif
  const int b = FirstOfHighest(s, j, end);
  if (b != j) std::swap(s.Tree[j], s.Tree[b]);
}

// Time allowed for the next root move, from how the search of this move is going.
void SetRootExtraTime(Search& s, Score best, Score alpha, Score previous) {
  const int d = best - s.Zscore;
  const int z = s.zwndw;
  if (best < alpha) {
    s.ExtraTime = 10 * s.ResponseTime;
  } else if (d > -z && best - previous > 4 * z) {
    s.ExtraTime = -(s.ResponseTime / 3);
  } else if (d > -z) {
    s.ExtraTime = 0;
  } else if (d > -3 * z) {
    s.ExtraTime = s.ResponseTime;
  } else if (d > -9 * z) {
    s.ExtraTime = 3 * s.ResponseTime;
  } else {
    s.ExtraTime = 5 * s.ResponseTime;
  }
}

// Reads the clock (and, while listening, the input) every 500 nodes.
inline void CheckClock(Search& s) {
  if (s.NodeCnt > s.ETnodes) {
    ElapsedTime(s, kClockCheck);
    if (s.StopOnInput && Reporter(s).InputWaiting()) s.timeout = 1;
    if (Reporter(s).StopNow()) s.timeout = 1;
  }
}

// The check, pawn-threat and recapture extensions at full width; in quiescence, a
// full ply for checks, threats and a root move that leaves pieces hanging, or for the same
// side checking twice running with different pieces.
inline Score ExtendedDepth(Search& s, int16_t side, int16_t ply, int16_t depth, Score score,
                           Score alpha, Score beta) {
  if (depth > 0) {
    if (s.eval.InChk || s.PawnThreat[ply - 1]) return static_cast<int16_t>(depth + 1);
    // A recapture, only on a line that has not been extended yet.
    if (s.rcptr && score > alpha && score < beta && ply > 2 && s.CptrFlag[ply - 1] &&
        s.CptrFlag[ply - 2] && depth == s.Sdepth + 1 - ply) {
      return static_cast<int16_t>(depth + 1);
    }
    return depth;
  }
  if (score >= alpha &&
      (s.eval.InChk || s.PawnThreat[ply - 1] || (s.eval.hung[side] > 1 && ply == s.Sdepth + 1))) {
    return 1;
  }
  if (score <= beta && ply > 4 && ply < s.Sdepth + 4 && s.eval.ChkFlag[ply - 2] &&
      s.eval.ChkFlag[ply - 4] && s.eval.ChkFlag[ply - 2] != s.eval.ChkFlag[ply - 4]) {
    return 1;
  }
  return depth;
}

// The node's moves (the root's list is the move choice's), appended to the tree.
inline void GenerateNodeMoves(Search& s, int16_t side, int16_t ply, int16_t depth) {
  if (ply == 1) return;
  if (depth <= 0) {
    GenerateCaptures(s.pos, s.tree(), side, otherside[side], ply);
  } else {
    MoveList(s.pos, s.tree(), s.memory(), side, ply);
  }
}

// The move just searched draws (a repetition, the fifty-move count, a stalemate).
inline bool IsDrawingMove(const Search& s, int16_t ply, int16_t v, int16_t childRepeats) {
  // A move that leaves the own king en prise stays illegal even when the game has run 50
  // moves without progress; otherwise it could be chosen as a "draw".
  if (v == ply - (kKingCapture - 1)) return false;
  // A capture, pawn move or castling on the line starts the fifty-move count afresh.
  const bool fiftyMoves = s.GameCnt - s.Game50 > 99 && !s.LineIrreversible[ply];
  return childRepeats > 1 || fiftyMoves || (v == kNoReply - ply && s.eval.ChkFlag[ply] == 0);
}

// The value of one move of the node, searched, or its final score when it has
// one; the move's moveScore and flags are brought up to date.
QUORVANE_NOINLINE Score SearchBaseline(Search& s, int16_t side, int16_t ply, int16_t depth,
                                       Score alpha, Score beta, PackedMove* line, int16_t* repeats);
QUORVANE_V3_COPY Score SearchV3(Search& s, int16_t side, int16_t ply, int16_t depth, Score alpha,
                                Score beta, PackedMove* line, int16_t* repeats);

// The child node, searched by the same copy of the code: the choice is made once at the root.
template <bool V3>
QUORVANE_FORCE_INLINE Score SearchChild(Search& s, int16_t side, int16_t ply, int16_t depth,
                                        Score alpha, Score beta, PackedMove* line,
                                        int16_t* repeats) {
  if constexpr (V3) return SearchV3(s, side, ply, depth, alpha, beta, line, repeats);
  return SearchBaseline(s, side, ply, depth, alpha, beta, line, repeats);
}

template <bool V3>
Score ScoreMove(Search& s, int16_t side, int16_t ply, int16_t depth, Score beta, Score ralpha,
                MoveNode& node, uint16_t* childLine) {
  if (node.moveFlags & MoveExact) return node.moveScore;
  MoveUndo undo;
  MakeMove(s.pos, s.game(), side, node, undo);
  SumLastRecord(s);
  s.PawnThreat[ply] = node.moveFlags & MovePawnTo7th;
  s.CptrFlag[ply] = node.moveFlags & MoveCapture;
  s.Tscore[ply] = node.moveScore;
  s.LineIrreversible[ply] = s.LineIrreversible[ply - 1] || ResetsFiftyMoveCount(s, node);
  int16_t childRepeats = 0;
  int16_t v = static_cast<int16_t>(-SearchChild<V3>(
      s, otherside[side], static_cast<int16_t>(ply + 1), static_cast<int16_t>(depth - 1),
      static_cast<int16_t>(-beta), static_cast<int16_t>(-ralpha), childLine, &childRepeats));
  node.moveScore = v;
  if (v > kMateRange || v < -kMateRange) {
    node.moveFlags |= MoveExact;
  } else if (childRepeats == 1) {
    v = static_cast<int16_t>(v / 2);  // the reply position occurred once before
    node.moveScore = v;
  }
  if (IsDrawingMove(s, ply, v, childRepeats)) {
    node.moveFlags |= MoveDraw | MoveExact;
    v = DrawScore(s, side);
    node.moveScore = v;
  }
  UnmakeMove(s.pos, s.game(), side, node, undo);
  return v;
}

// The best move of a node so far, and the window it leaves.
struct NodeBest {
  int16_t best;
  int16_t ralpha;
  int index;  // in the tree
};

// A better move becomes the node's best and heads its line, with the depth bonus
// when it raised alpha; at the root it moves to the front of the list and is reported.
void TakeBetterMove(Search& s, int16_t ply, int16_t depth, Score beta, int j, int16_t v,
                    NodeBest& n, PackedMove* line, const PackedMove* childLine) {
  MoveNode& node = s.Tree[j];
  if (depth > 0 && v > n.ralpha && !(node.moveFlags & MoveExact)) {
    v = static_cast<int16_t>(v + depth);
    node.moveScore = static_cast<int16_t>(node.moveScore + depth);
  }
  n.best = v;
  n.ralpha = std::max(n.ralpha, v);
  n.index = j;
  line[ply] = PackMove(node.fromSq, node.toSq);
  int k = ply + 1;
  for (; k < kMaxPly && childLine[k] != 0; ++k) line[k] = childLine[k];
  if (k < kMaxPly) line[k] = 0;
  if (ply != 1) return;
  if (v == n.ralpha) {
    const MoveNode moved = s.Tree[j];
    for (int i = j; i > 0; --i) s.Tree[i] = s.Tree[i - 1];
    s.Tree[0] = moved;
    n.index = 0;
  }
  if (s.Sdepth > 2) Reporter(s).Iteration(v, line, v > beta ? '+' : v < n.ralpha ? '-' : '&');
}

// After the moves: the node's best move goes into the table, the history and the killers.
void RememberBestMove(Search& s, int16_t side, int16_t ply, int16_t depth, const NodeBest& n,
                      Score beta, int16_t alpha0, int16_t beta0, int16_t repeats) {
  const MoveNode& chosen = s.Tree[n.index];
  const uint16_t m = PackMove(chosen.fromSq, chosen.toSq);
  if (s.pos.hashflag && repeats == 0) RecordPosition(s, side, depth, m, n.best, alpha0, beta0);

  const int h = chosen.fromSq * 64 + chosen.toSq + (side == ColorBlack ? 4096 : 0);
  if (s.history[h] < 150)
    s.history[h] = static_cast<uint8_t>(std::min(255, s.history[h] + 2 * depth));

  // Not a recapture on the square the last move went to.
  if (s.GameCnt < 0 || MoveTo(s.GameList[s.GameCnt].packedMove) != chosen.toSq) {
    if (n.best > beta) {
      if (s.killr1[ply] != m) {
        s.killr2[ply] = s.killr1[ply];
        s.killr1[ply] = m;
      }
    } else {
      s.killr3[ply] = m;
    }
  }
  s.killr0[ply] = n.best > kMateRange ? m : 0;
}

// The node's search; each copy of the code (baseline, x86-64-v3) holds one.
template <bool V3>
QUORVANE_FORCE_INLINE Score SearchNode(Search& s, int16_t side, int16_t ply, int16_t depth,
                                       Score alpha, Score beta, PackedMove* line,
                                       int16_t* repeats) {
  s.NodeCnt += 1;
  if (ply > s.SelDepth) s.SelDepth = ply;
  if (ply == 1) SumRecordToRoot(s);
  if (EndsAsRepetition(s, ply, repeats)) return 0;

  int16_t score = EvaluateLeaf(s.eval, s.pos, s.stats(), LeafSettingsOf(s), side, otherside[side],
                               ply, depth, alpha, beta);
  if (score > kMateRange || ply > 27 || s.TrPnt[ply] > kTreeLimit) return score;
  depth = ExtendedDepth(s, side, ply, depth, score, alpha, beta);

  line[ply] = 0;
  s.PV = 0;
  if (depth >= 1 && s.pos.hashflag && ply >= 2) {
    if (LookupPosition(s, side, ply, depth, &alpha, &beta, &score, line)) return alpha;
  }

  const int plyLimit = s.Sdepth == 1 ? s.Sdepth + 7 : s.Sdepth + 11;
  if (ply > plyLimit) return score;
  if (depth <= 0 && score > beta) return score;  // stand pat

  GenerateNodeMoves(s, side, ply, depth);
  const int end = s.TrPnt[ply + 1];
  if (s.TrPnt[ply] == end) return score;

  const bool futile =
      depth <= 0 && ply > s.Sdepth + 1 && s.eval.ChkFlag[ply - 2] == 0 && s.eval.slk == 0;
  NodeBest n;
  n.best = depth <= 0 ? score : kUnsearched;
  n.ralpha = std::max(alpha, n.best);
  n.index = s.TrPnt[ply];
  const int16_t alpha0 = alpha;
  const int16_t beta0 = beta;
  std::array<uint16_t, kMaxPly> childLine{};

  for (int j = s.TrPnt[ply]; n.best < beta && j < end; ++j) {
    if (ply >= 2) PickBest<V3>(s, j, end);
    MoveNode& node = s.Tree[j];
    childLine[ply + 1] = 0;
    // The remaining captures are keyed no higher: none can lift the score to alpha.
    if (futile && score + node.moveScore < n.ralpha) break;
    if (ply == 1 && j > s.TrPnt[1]) SetRootExtraTime(s, n.best, n.ralpha, node.moveScore);
    const int16_t v = ScoreMove<V3>(s, side, ply, depth, beta, n.ralpha, node, childLine.data());
    if (v > n.best && !s.timeout)
      TakeBetterMove(s, ply, depth, beta, j, v, n, line, childLine.data());
    CheckClock(s);
    if (s.timeout) return static_cast<int16_t>(-s.Tscore[ply - 1]);
  }

  if (depth <= 0) return n.best;
  RememberBestMove(s, side, ply, depth, n, beta, alpha0, beta0, *repeats);
  return n.best;
}

QUORVANE_NOINLINE Score SearchBaseline(Search& s, int16_t side, int16_t ply, int16_t depth,
                                       Score alpha, Score beta, PackedMove* line,
                                       int16_t* repeats) {
  return SearchNode<false>(s, side, ply, depth, alpha, beta, line, repeats);
}

QUORVANE_V3_COPY Score SearchV3(Search& s, int16_t side, int16_t ply, int16_t depth, Score alpha,
                                Score beta, PackedMove* line, int16_t* repeats) {
  return SearchNode<true>(s, side, ply, depth, alpha, beta, line, repeats);
}

}  // namespace

Score search(Search& s, int16_t side, int16_t ply, int16_t depth, Score alpha, Score beta,
             PackedMove* line, int16_t* repeats) {
  if (UseV3()) return SearchV3(s, side, ply, depth, alpha, beta, line, repeats);
  return SearchBaseline(s, side, ply, depth, alpha, beta, line, repeats);
}

}  // namespace quorvane
