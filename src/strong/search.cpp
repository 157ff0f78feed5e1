#include "strong/search.h"

#include <algorithm>
#include <cmath>

#include "board/codepath.h"
#include "board/rays.h"
#include "search/report.h"
#include "strong/move_picker.h"
#include "strong/movegen.h"
#include "strong/position_key.h"

namespace quorvane::strong {

namespace {

constexpr int kNoEval = -32000;  // a table entry's evaluation of a node in check
// How far the positional part of the score moves in one capture, at most as a rule: the
// quiescence search trusts the material and the parent's positional part within it.
constexpr int kLazyMargin = 260;

// Late move reductions by depth and move number, worked out once.
struct ReductionTable {
  std::array<std::array<int8_t, 64>, 64> r{};
  ReductionTable() {
    for (int d = 1; d < 64; ++d) {
      for (int m = 1; m < 64; ++m) {
        r[d][m] = static_cast<int8_t>(0.8 + std::log(d) * std::log(m) / 2.3);
      }
    }
  }
  int operator()(int depth, int moveNumber) const {
    return r[std::min(depth, 63)][std::min(moveNumber, 63)];
  }
};
const ReductionTable kReduction;

// Quiet moves searched at most, by depth, before the rest are pruned.
int LateMoveLimit(int depth, bool improving) {
  return improving ? 3 + depth * depth : (3 + depth * depth) / 2;
}

// Where the material alone scales the score (a side without pawns, a bare king), the
// parent's positional part says nothing.
bool LazyAllowed(const StrongPosition& p) {
  return p.pmtl[ColorWhite] > 0 && p.pmtl[ColorBlack] > 0 && p.mtl[ColorWhite] > 1200 + 100 * 8 &&
         p.mtl[ColorBlack] > 1200 + 100 * 8;
}

bool HasPieces(const StrongPosition& p, int16_t side) {
  return (p.occupied[side] & ~(p.kinds[PiecePawn] | p.kinds[PieceKing])) != 0;
}

// No mate is possible with these pieces on the board, whatever is played.
bool InsufficientMaterial(const StrongPosition& p) {
  if (p.kinds[PiecePawn] | p.kinds[PieceRook] | p.kinds[PieceQueen]) return false;
  const SquareSet minors = p.kinds[PieceKnight] | p.kinds[PieceBishop];
  if ((minors & (minors - 1)) == 0) return true;  // a single minor piece at most
  if (p.kinds[PieceKnight]) return false;
  constexpr SquareSet kDark = 0xAA55AA55AA55AA55ull;
  const SquareSet bishops = p.kinds[PieceBishop];
  return (bishops & kDark) == 0 || (bishops & ~kDark) == 0;
}

}  // namespace

StrongSearch::StrongSearch(BoardAccess board, StrongTable& table)
    : board_(board), table_(table), history_(std::make_unique<MoveHistory>()) {}

StrongSearch::StrongSearch(StrongTable& table)
    : table_(table), history_(std::make_unique<MoveHistory>()) {}

int64_t StrongSearch::ElapsedMs() const { return board_ ? board_->ThinkingMs() : 0; }

// ---- moves ---------------------------------------------------------------------------------

void StrongSearch::Make(int ply, const Move& m) {
  const int16_t side = SideAt(ply);
  Frame& f = At(ply);
  Frame& c = At(ply + 1);
  const int16_t piece = pos_.board[m.from];
  const bool irreversible = !m.IsQuiet() || piece == PiecePawn || (m.flags & MoveCastle);
  f.move = m;
  f.piece = PieceIndex(side, piece);
  f.cont = &history_->continuation[f.piece][m.to];
  pos_.Make(m, undo_[ply]);
  ++recordDepth_;
  c.pieceKey = pos_.pieceKey;
  c.key = pos_.key;
  table_.Prefetch(c.key);
  c.rule50 = irreversible ? 0 : f.rule50 + 1;
  c.pliesFromNull = f.pliesFromNull + 1;
  keys_[rootIndex_ + ply + 1] = c.key;
}

void StrongSearch::Unmake(int ply, const Move& m) {
  pos_.Unmake(m, undo_[ply]);
  --recordDepth_;
}

// Makes the move if it is legal (the mover's king is not left attacked); the child's check
// is known then.
bool StrongSearch::MakeLegal(int ply, const Move& m) {
  if (!pos_.IsLegal(m)) return false;
  Make(ply, m);
  At(ply + 1).inCheck = pos_.InCheck();
  return true;
}

bool StrongSearch::MakeLegal(int ply, const Move& m, SquareSet pinned) {
  if (!pos_.IsLegal(m, pinned)) return false;
  Make(ply, m);
  At(ply + 1).inCheck = pos_.InCheck();
  return true;
}

void StrongSearch::MakeNull(int ply) {
  Frame& f = At(ply);
  Frame& c = At(ply + 1);
  pos_.MakeNull(undo_[ply]);
  f.move = Move{};
  f.piece = -1;
  f.cont = nullptr;
  c.pieceKey = f.pieceKey;
  c.key = pos_.key;
  c.rule50 = f.rule50 + 1;
  c.pliesFromNull = 0;
  c.inCheck = false;
  keys_[rootIndex_ + ply + 1] = c.key;
}

void StrongSearch::UnmakeNull(int ply) { pos_.UnmakeNull(undo_[ply]); }

QuietOrder StrongSearch::Order(int ply) const {
  return QuietOrder{history_.get(), At(ply - 1).cont, At(ply - 2).cont};
}

int StrongSearch::QuietScore(int ply, const Move& m) const {
  const StrongPosition& p = pos_;
  const int16_t side = SideAt(ply);
  const int piece = PieceIndex(side, p.board[m.from]);
  int s = history_->butterfly[side][m.from][m.to];
  if (const ContinuationRow* c1 = At(ply - 1).cont) s += (*c1)[piece][m.to];
  if (const ContinuationRow* c2 = At(ply - 2).cont) s += (*c2)[piece][m.to];
  return s;
}

// Ordering keys: the table move, captures that do not lose by their victim and attacker,
// killers, the counter-move, quiet moves by history, and losing captures last.
void StrongSearch::ScoreMoves(MoveList& list, int ply, uint16_t tableMove, bool captures) const {
  const StrongPosition& p = pos_;
  const Frame& f = At(ply);
  const Frame& parent = At(ply - 1);
  const Move counter = parent.piece >= 0 ? history_->counter[parent.piece][parent.move.to] : Move{};
  for (int i = 0; i < list.count; ++i) {
    ScoredMove& sm = list.items[i];
    const Move& m = sm.move;
    if (m.Packed() == tableMove) {
      sm.key = 2000000000;
    } else if (!m.IsQuiet()) {
      const int victim = kSeeValue[CapturedPiece(p, m)] + (m.IsPromotion() ? 900 : 0);
      const int order = 16 * victim - p.board[m.from];
      sm.key = (captures || SeeAtLeast(p, m, 0) ? 1000000000 : -1000000000) + order;
    } else if (m == f.killers[0]) {
      sm.key = 900000000;
    } else if (m == f.killers[1]) {
      sm.key = 899000000;
    } else if (m == counter) {
      sm.key = 898000000;
    } else {
      sm.key = QuietScore(ply, m);
    }
  }
}

void StrongSearch::UpdateQuietHistory(int ply, int depth, const Move& best, const Move* tried,
                                      int count) {
  const StrongPosition& p = pos_;
  const int16_t side = SideAt(ply);
  const int bonus = HistoryBonus(depth);
  auto update = [&](const Move& m, int b) {
    const int piece = PieceIndex(side, p.board[m.from]);
    AddWithGravity(history_->butterfly[side][m.from][m.to], b);
    if (At(ply - 1).cont) {
      AddWithGravity(history_->continuation[At(ply - 1).piece][At(ply - 1).move.to][piece][m.to],
                     b);
    }
    if (At(ply - 2).cont) {
      AddWithGravity(history_->continuation[At(ply - 2).piece][At(ply - 2).move.to][piece][m.to],
                     b);
    }
  };
  update(best, bonus);
  for (int i = 0; i < count; ++i) {
    if (!(tried[i] == best)) update(tried[i], -bonus);
  }
  Frame& f = At(ply);
  if (!(f.killers[0] == best)) {
    f.killers[1] = f.killers[0];
    f.killers[0] = best;
  }
  const Frame& parent = At(ply - 1);
  if (parent.piece >= 0) history_->counter[parent.piece][parent.move.to] = best;
}

void StrongSearch::UpdatePv(int ply, const Move& m) {
  pv_[ply][ply] = m.Packed();
  for (int k = ply + 1; k < pvLength_[ply + 1]; ++k) pv_[ply][k] = pv_[ply + 1][k];
  pvLength_[ply] = std::max(pvLength_[ply + 1], ply + 1);
}

// ---- time ----------------------------------------------------------------------------------

// The hard deadline on the steady clock, which every thread reads.
int64_t StrongSearch::Deadline() const {
  if (time_.Unlimited()) return SearchControl::kNoDeadline;
  return SteadyMs() + (time_.HardEndMs() - ElapsedMs());
}

void StrongSearch::CheckLimits() {
  const int64_t clock = SteadyMs();
  const bool limit = control_->LimitReached(stats_.nodes - countedNodes_, clock);
  countedNodes_ = stats_.nodes;
  if (helper_ != 0) {
    publishedNodes_->store(stats_.nodes, std::memory_order_relaxed);
    if (limit) control_->Stop();  // ends the helpers at once, and the main search soon
    control_->GiveWayToMain(clock);
    return;
  }
  SearchReporter& reporter = board_->Reporter();
  board_->PublishNodes(TotalNodes());
  int64_t target = 0, hard = 0;
  const int64_t now = board_->ThinkingMs();
  if (reporter.TakeNewBudget(&target, &hard)) {
    time_.Renew(target, hard, now);
    control_->SetDeadline(Deadline());
  }
  // The first iteration always completes on time; only a stop ends it.
  if (rootDepth_ > 1 && (limit || time_.HardLimitReached(now))) stop_ = true;
  if (board_->Interrupted() || reporter.StopNow()) stop_ = true;
  control_->MainLooked();
  if (limits_.listen && reporter.InputWaiting()) stop_ = true;
  if (currentRoot_ >= 0 && currentRoot_ < rootCount_) {
    const Move& m = rootMoves_[currentRoot_].move;
    reporter.CurrentMove(rootDepth_, m.Packed(), m.flags, currentRoot_ + 1);
  }
}

bool StrongSearch::Stopped() {
  if (helper_ == 0 && (stats_.nodes & 15) == 0) control_->MainProgress(stats_.nodes);
  if (!stop_ && (stats_.nodes & checkMask_) == 0) CheckLimits();
  // Every thread looks at every node: the main search waits for its helpers once it has
  // decided, and a helper that reached a limit ends the search for all (the main search
  // after its first iteration).
  if (control_->Stopped() && (helper_ != 0 || rootDepth_ > 1)) stop_ = true;
  return stop_;
}

// ---- nodes ---------------------------------------------------------------------------------

bool StrongSearch::AnyLegalMove(int16_t side) {
  MoveList list;
  GenerateNoisy(pos_, side, list);
  GenerateQuiets(pos_, list);
  for (int i = 0; i < list.count; ++i) {
    if (pos_.IsLegal(list.items[i].move)) return true;
  }
  return false;
}

// A draw by the rules at this node: fifty moves (unless mated), no mating material, or a
// repetition: of a position of the search line, or a third occurrence of one of the game.
bool StrongSearch::IsDraw(int ply) {
  const Frame& f = At(ply);
  if (f.rule50 >= 100) return !f.inCheck || AnyLegalMove(SideAt(ply));
  if (InsufficientMaterial(pos_)) return true;
  const int reach = std::min(f.rule50, f.pliesFromNull);
  for (int i = 4; i <= reach; i += 2) {
    const int idx = rootIndex_ + ply - i;
    if (idx < 0) break;
    if (keys_[idx] == f.key) return i < ply || seenBefore_[idx];
  }
  return false;
}

int StrongSearch::Evaluate(int ply) {
  ++stats_.evaluations;
  const int e = evaluator_.Evaluate(pos_, SideAt(ply));
  return std::clamp(e, -kEvalLimit, kEvalLimit);
}

template <bool kV3>
int StrongSearch::QuiesceNode(int alpha, int beta, int ply) {
  if (Stopped()) return 0;
  ++stats_.nodes;
  pvLength_[ply] = ply;
  stats_.seldepth = std::max(stats_.seldepth, ply);
  const bool pvNode = beta - alpha > 1;
  Frame& f = At(ply);
  const int16_t side = SideAt(ply);
  if (IsDraw(ply)) return drawScore_[side];
  if (ply >= kMaxPly - 1 || !RecordHasRoom()) return f.inCheck ? 0 : Evaluate(ply);

  TableData tt;
  const bool hit = table_.Probe(f.key, &tt);
  const int ttScore = hit ? ScoreFromTable(tt.score, ply) : 0;
  if (hit) ++stats_.tableHits;
  if (hit && !pvNode && (tt.bound & (ttScore >= beta ? kBoundLower : kBoundUpper))) return ttScore;

  const StrongPosition& p = pos_;
  f.material = p.mtl[side] - p.mtl[otherside[side]];
  int best = -kInfinite;
  int standPat = kNoEval;
  f.staticEval = kNoEval;
  if (!f.inCheck) {
    const Frame& parent = At(ply - 1);
    if (hit && tt.eval != kNoEval) {
      standPat = f.staticEval = tt.eval;
    } else if (!pvNode && parent.staticEval != kNoEval && LazyAllowed(p)) {
      // The material and the parent's positional part: far enough from the window, that
      // decides without the full evaluation.
      const int estimate = f.material - (parent.staticEval - parent.material);
      if (estimate - kLazyMargin >= beta) return estimate - kLazyMargin;
      if (estimate + kLazyMargin <= alpha) standPat = estimate + kLazyMargin;
    }
    if (standPat == kNoEval) standPat = f.staticEval = Evaluate(ply);
    best = standPat;
    if (hit && (tt.bound & (ttScore > standPat ? kBoundLower : kBoundUpper))) best = ttScore;
    if (best >= beta) {
      if (!hit) {
        table_.Store(f.key, {0, ScoreToTable(best, ply), static_cast<int16_t>(f.staticEval), 0,
                             kBoundLower});
      }
      return best;
    }
    alpha = std::max(alpha, best);
  }

  MovePicker picker(pos_, side, f.inCheck, hit ? tt.move : 0, Order(ply));
  Move bestMove;
  int legal = 0;
  for (Move m; picker.Next(&m);) {
    if (!f.inCheck) {
      // Captures that cannot lift the score to alpha, or that lose material, are not tried.
      const int gain = kSeeValue[CapturedPiece(p, m)] + (m.IsPromotion() ? 875 : 0);
      if (standPat + gain + 180 <= alpha && !m.IsPromotion()) continue;
      if (!SeeAtLeast(p, m, 0)) continue;
    } else if (legal > 0 && m.IsQuiet() && best > -kMateBound && picker.LastHistory() < 0 &&
               !picker.LastWasRefutation()) {
      break;  // evasions with a poor history after one that holds
    }
    if (!MakeLegal(ply, m)) continue;
    ++legal;
    const int score = -Quiesce(-beta, -alpha, ply + 1);
    Unmake(ply, m);
    if (stop_) return 0;
    if (score > best) {
      best = score;
      if (score > alpha) {
        bestMove = m;
        if (pvNode) UpdatePv(ply, m);
        if (score >= beta) break;
        alpha = score;
      }
    }
  }
  if (f.inCheck && legal == 0) return MatedIn(ply);
  const Bound bound = best >= beta ? kBoundLower : kBoundUpper;
  table_.Store(f.key, {bestMove.Packed(), ScoreToTable(best, ply),
                       static_cast<int16_t>(f.staticEval), 0, bound});
  return best;
}

// The captures that win at least what probBeta asks, searched shallow against it; the score of
// one that holds it (kept in the table), or below probBeta.
int StrongSearch::ProbCut(int probBeta, int depth, int ply, uint16_t tableMove, bool cutNode) {
  const Frame& f = At(ply);
  const StrongPosition& p = pos_;
  MovePicker picker(pos_, SideAt(ply), false, tableMove, Order(ply));
  for (Move m; picker.Next(&m);) {
    if (m.IsQuiet() || !SeeAtLeast(p, m, probBeta - f.staticEval)) continue;
    if (!MakeLegal(ply, m)) continue;
    int v = -Quiesce(-probBeta, -probBeta + 1, ply + 1);
    if (v >= probBeta) v = -Search(-probBeta, -probBeta + 1, depth - 4, ply + 1, !cutNode);
    Unmake(ply, m);
    if (stop_) return 0;
    if (v >= probBeta) {
      table_.Store(f.key, {m.Packed(), ScoreToTable(v, ply), static_cast<int16_t>(f.staticEval),
                           static_cast<int8_t>(depth - 3), kBoundLower});
      return v;
    }
  }
  return probBeta - 1;
}

template <bool kV3>
int StrongSearch::SearchNode(int alpha, int beta, int depth, int ply, bool cutNode) {
  if (depth <= 0) return Quiesce(alpha, beta, ply);
  if (Stopped()) return 0;
  ++stats_.nodes;
  pvLength_[ply] = ply;
  stats_.seldepth = std::max(stats_.seldepth, ply);
  const bool pvNode = beta - alpha > 1;
  Frame& f = At(ply);
  const int16_t side = SideAt(ply);
  const StrongPosition& p = pos_;

  if (IsDraw(ply)) return drawScore_[side];
  alpha = std::max(alpha, MatedIn(ply));
  beta = std::min(beta, MateIn(ply + 1));
  if (alpha >= beta) return alpha;
  if (ply >= kMaxPly - 1 || !RecordHasRoom()) return f.inCheck ? 0 : Evaluate(ply);

  // A search of this node without one move (the singular test) keeps the table as it is.
  const bool excluding = !(f.excluded == Move{});
  TableData tt;
  const bool hit = table_.Probe(f.key, &tt);
  const int ttScore = hit ? ScoreFromTable(tt.score, ply) : 0;
  const uint16_t ttMove = hit ? tt.move : 0;
  if (hit) ++stats_.tableHits;
  if (hit && !pvNode && !excluding && tt.depth >= depth && f.rule50 < 90 &&
      (tt.bound & (ttScore >= beta ? kBoundLower : kBoundUpper))) {
    return ttScore;
  }

  f.material = p.mtl[side] - p.mtl[otherside[side]];
  // The static evaluation, and the table's score where it bounds it better.
  int eval = kNoEval;
  bool improving = false;
  if (f.inCheck) {
    f.staticEval = kNoEval;
  } else {
    f.staticEval = hit && tt.eval != kNoEval ? tt.eval : Evaluate(ply);
    eval = f.staticEval;
    if (hit && (tt.bound & (ttScore > eval ? kBoundLower : kBoundUpper))) eval = ttScore;
    const int earlier = At(ply - 2).staticEval;
    improving = ply >= 2 && earlier != kNoEval && f.staticEval > earlier;
  }
  At(ply + 1).killers[0] = At(ply + 1).killers[1] = Move{};

  if (!pvNode && !f.inCheck && !excluding) {
    // Reverse futility: far enough above beta that a few plies will not bring it down.
    if (depth <= 8 && eval - (85 * depth - 70 * improving) >= beta && eval < kMateBound) {
      return eval;
    }
    // Razoring: far below alpha, only captures can help.
    if (depth <= 3 && eval + 220 + 180 * depth < alpha) {
      const int v = Quiesce(alpha, alpha + 1, ply);
      if (v <= alpha) return v;
    }
    // Null move: giving a move away still holds beta. Not with king and pawns alone.
    if (depth >= 3 && eval >= beta && f.staticEval >= beta && At(ply - 1).piece >= 0 &&
        HasPieces(p, side) && beta > -kMateBound) {
      const int r = 3 + depth / 3 + std::min((eval - beta) / 200, 3);
      MakeNull(ply);
      const int v = -Search(-beta, -beta + 1, depth - r, ply + 1, !cutNode);
      UnmakeNull(ply);
      if (stop_) return 0;
      if (v >= beta) return v >= kMateBound ? beta : v;
    }
    // ProbCut: a capture that holds a margin above beta in a shallow search will hold beta.
    const int probBeta = beta + 180 - 50 * improving;
    if (depth >= 5 && std::abs(beta) < kMateBound &&
        !(hit && tt.depth >= depth - 3 && ttScore < probBeta)) {
      const int v = ProbCut(probBeta, depth, ply, hit ? tt.move : 0, cutNode);
      if (stop_) return 0;
      if (v >= probBeta) return v;
    }
  }
  // Without a table move, a node of the line or of a cut is searched a ply less.
  if (ttMove == 0 && depth >= 4 && (pvNode || cutNode) && !excluding) --depth;

  const Frame& parent = At(ply - 1);
  const Move counter = parent.piece >= 0 ? history_->counter[parent.piece][parent.move.to] : Move{};
  MovePicker picker(pos_, side, f.inCheck, ttMove, f.killers, counter, Order(ply));

  std::array<Move, 64> quiets;
  int quietCount = 0;
  int legal = 0;
  int best = -kInfinite;
  Move bestMove;
  const int alpha0 = alpha;
  const bool mayPrune = ply > 0 && HasPieces(p, side);
  // Shared by the moves' tests: the pinned pieces (out of check), and the check squares once a
  // move is asked about.
  const SquareSet pinned = f.inCheck ? 0 : pos_.Pinned();
  CheckSquares checks;
  bool checksReady = false;
  // Once the quiet moves are futile (below), they stay so: lmrDepth only falls as moves are
  // searched, alpha and best only rise. Then every quiet move that gives no check would be
  // pruned, and the picker leaves those out.
  bool onlyQuietChecks = false;
  auto quietsFutile = [&] {
    if (!mayPrune || best <= -kMateBound || f.inCheck) return false;
    const int lmrDepth = std::max(depth - 1 - kReduction(depth, legal + 1), 0);
    return lmrDepth <= 7 && f.staticEval + 110 + 120 * lmrDepth <= alpha;
  };
  for (Move m;;) {
    if (!onlyQuietChecks && quietsFutile()) {
      if (!checksReady) {
        pos_.PrepareChecks(checks);
        checksReady = true;
      }
      picker.KeepOnlyQuietChecks(&checks);
      onlyQuietChecks = true;
    }
    if (!picker.Next(&m)) break;
    if (excluding && m == f.excluded) continue;
    const bool quiet = m.IsQuiet();
    const bool refutation = picker.LastWasRefutation();  // a killer or the counter-move
    const int history = quiet ? picker.LastHistory() : 0;
    // In check most of the moves leave the king attacked: they go before the pruning tests
    // spend anything on them, as they would go after (the table move keeps its way through
    // the singular test).
    if (f.inCheck && m.Packed() != ttMove && !pos_.IsLegal(m)) continue;
    // Shallow pruning, once a move holds off being mated.
    if (mayPrune && best > -kMateBound) {
      const int lmrDepth = std::max(depth - 1 - kReduction(depth, legal + 1), 0);
      if (quiet) {
        if (legal >= LateMoveLimit(depth, improving)) {
          picker.SkipQuiets();
          continue;
        }
        if (!checksReady && lmrDepth <= 7) {
          pos_.PrepareChecks(checks);
          checksReady = true;
        }
        if (lmrDepth <= 7 && !pos_.GivesCheck(m, checks)) {
          if (!f.inCheck && f.staticEval + 110 + 120 * lmrDepth <= alpha) continue;
          if (lmrDepth <= 3 && history < -3000 * depth) continue;
          if (!SeeAtLeast(p, m, -25 * lmrDepth * lmrDepth)) continue;
        }
      } else if (depth <= 6 && !SeeAtLeast(p, m, -95 * depth)) {
        continue;
      }
    }
    // Singular extension: the table move that alone holds its score gets a ply more; when the
    // other moves hold beta too, the node is cut at once.
    int extension = 0;
    if (ply > 0 && depth >= 8 && m.Packed() == ttMove && !excluding && ply < 2 * rootDepth_ &&
        (tt.bound & kBoundLower) && tt.depth >= depth - 3 && std::abs(ttScore) < kMateBound) {
      const int singularBeta = ttScore - 2 * depth;
      f.excluded = m;
      const int v = Search(singularBeta - 1, singularBeta, (depth - 1) / 2, ply, cutNode);
      f.excluded = Move{};
      if (stop_) return 0;
      if (v < singularBeta) {
        extension = 1;
      } else if (singularBeta >= beta) {
        return singularBeta;
      }
    }
    if (!(f.inCheck ? MakeLegal(ply, m) : MakeLegal(ply, m, pinned))) continue;
    ++legal;
    const bool childCheck = At(ply + 1).inCheck;
    const int newDepth = depth - 1 + std::max(extension, childCheck ? 1 : 0);
    int score = 0;
    if (depth >= 3 && legal > 1 + (pvNode ? 1 : 0) && (quiet || picker.LastWasBadCapture())) {
      int r = kReduction(depth, legal);
      r += !pvNode;
      r += cutNode;
      r -= improving;
      r -= childCheck;
      if (quiet) r -= history / 6000;
      if (refutation) --r;
      r = std::clamp(r, 0, newDepth - 1);
      score = -Search(-alpha - 1, -alpha, newDepth - r, ply + 1, true);
      if (score > alpha && r > 0) score = -Search(-alpha - 1, -alpha, newDepth, ply + 1, !cutNode);
    } else if (!pvNode || legal > 1) {
      score = -Search(-alpha - 1, -alpha, newDepth, ply + 1, !cutNode);
    }
    if (pvNode && (legal == 1 || (score > alpha && score < beta))) {
      score = -Search(-beta, -alpha, newDepth, ply + 1, false);
    }
    Unmake(ply, m);
    if (stop_) return 0;
    if (score > best) {
      best = score;
      if (score > alpha) {
        bestMove = m;
        if (pvNode) UpdatePv(ply, m);
        if (score >= beta) break;
        alpha = score;
      }
    }
    if (quiet && quietCount < 64) quiets[quietCount++] = m;
  }

  if (legal == 0) {
    if (excluding) return alpha;  // the one move left out was the only one
    return f.inCheck ? MatedIn(ply) : drawScore_[side];
  }
  if (best >= beta && bestMove.IsQuiet()) {
    UpdateQuietHistory(ply, depth, bestMove, quiets.data(), quietCount);
  }
  if (excluding) return best;
  const Bound bound =
      best >= beta ? kBoundLower : (pvNode && best > alpha0 ? kBoundExact : kBoundUpper);
  table_.Store(f.key, {bestMove.Packed(), ScoreToTable(best, ply),
                       static_cast<int16_t>(f.staticEval), static_cast<int8_t>(depth), bound});
  return best;
}

// The two copies of the node searches: the baseline one, and one compiled for x86-64-v3 with
// everything a node calls inlined into it (generation, ordering, make/unmake, evaluation), as
// the classic search has. Both compute the same to the bit; the choice is made once at start.
struct SearchCopies {
  static QUORVANE_NOINLINE int SearchBase(StrongSearch& s, int alpha, int beta, int depth, int ply,
                                          bool cutNode) {
    return s.SearchNode<false>(alpha, beta, depth, ply, cutNode);
  }
  static QUORVANE_V3_COPY int SearchV3(StrongSearch& s, int alpha, int beta, int depth, int ply,
                                       bool cutNode) {
    return s.SearchNode<true>(alpha, beta, depth, ply, cutNode);
  }
  static QUORVANE_NOINLINE int QuiesceBase(StrongSearch& s, int alpha, int beta, int ply) {
    return s.QuiesceNode<false>(alpha, beta, ply);
  }
  static QUORVANE_V3_COPY int QuiesceV3(StrongSearch& s, int alpha, int beta, int ply) {
    return s.QuiesceNode<true>(alpha, beta, ply);
  }
};

int StrongSearch::Search(int alpha, int beta, int depth, int ply, bool cutNode) {
  if (UseV3()) return SearchCopies::SearchV3(*this, alpha, beta, depth, ply, cutNode);
  return SearchCopies::SearchBase(*this, alpha, beta, depth, ply, cutNode);
}

int StrongSearch::Quiesce(int alpha, int beta, int ply) {
  if (UseV3()) return SearchCopies::QuiesceV3(*this, alpha, beta, ply);
  return SearchCopies::QuiesceBase(*this, alpha, beta, ply);
}

}  // namespace quorvane::strong
