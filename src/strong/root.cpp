// The root of the strong search: its moves, iterative deepening with aspiration windows, the
// reports and the decision when to stop.
#include <algorithm>
#include <cstdlib>

#include "search/report.h"
#include "strong/game_keys.h"
#include "strong/movegen.h"
#include "strong/position_key.h"
#include "strong/search.h"
#include "strong/threads.h"

namespace quorvane::strong {

namespace {

// Lies far outside the limits of a real evaluation and must equal the constant of the same name in
// the search, which tests the frames for it.
constexpr int kNoEval = -32000;

// The line of a root move: the move, then the replies below it.
void SetLine(Line& line, uint16_t move, const uint16_t* rest, int from, int to) {
  // Moves start at index 1 and a zero ends the line, so with the cap on n the last index written
  // is at most kMaxPly.
  int n = 1;
  line[n++] = move;
  for (int k = from; k < to && n < kMaxPly; ++k) line[n++] = rest[k];
  line[n] = 0;
}

}  // namespace

bool StrongSearch::Listed(const Move& m) const {
  if (limits_.rootMoveCount <= 0) return true;
  return std::find(limits_.rootMoves, limits_.rootMoves + limits_.rootMoveCount, m.Packed()) !=
         limits_.rootMoves + limits_.rootMoveCount;
}

// The root from the engine's game: the position, the keys of the game's positions a
// repetition can reach and whether each had stood before, the fifty-move count, the record's
// length, and the score of a draw for each side.
void StrongSearch::ReadRoot(int16_t side) {
  const int capacity = static_cast<int>(seenBefore_.size());
  int n = 0;
  if (root_ != nullptr) {
    // The positions since the last capture or pawn move, from the root's own history.
    const int count = root_->HistoryCount();
    const int first = std::max(count - 1 - root_->rule50, std::max(count - capacity, 0));
    for (int i = first; i < count; ++i) keys_[n++] = root_->HistoryKey(i);
  } else {
    n = GameKeys(*board_, side, keys_.data(), capacity);
  }
  rootIndex_ = n - 1;
  for (int i = 0; i < n; ++i) {
    seenBefore_[i] = false;
    for (int j = i - 2; j >= 0; j -= 2) {
      if (keys_[j] == keys_[i]) {
        seenBefore_[i] = true;
        break;
      }
    }
  }
  if (root_ != nullptr) {
    rootRule50_ = root_->rule50;
    pos_ = *root_;
  } else {
    const Position& board = board_->pos();
    rootRule50_ = std::max(board_->GameCnt() - board_->Game50(), 0);
    pos_.SetFromBoard(board, side, CastlingRights(board), rootRule50_);
  }
  rootGameCnt_ = board_->GameCnt();
  for (int16_t c : {ColorWhite, ColorBlack}) drawScore_[c] = board_->DrawScore(c);
}

void StrongSearch::ShareRootWith(StrongSearch& helper) const {
  helper.pos_ = pos_;
  std::copy(keys_.begin(), keys_.begin() + rootIndex_ + 1, helper.keys_.begin());
  std::copy(seenBefore_.begin(), seenBefore_.begin() + rootIndex_ + 1, helper.seenBefore_.begin());
  helper.rootIndex_ = rootIndex_;
  helper.rootRule50_ = rootRule50_;
  helper.rootGameCnt_ = rootGameCnt_;
  helper.drawScore_ = drawScore_;
  helper.evaluator_.UseNetwork(evaluator_.UsedNetwork());
}

void StrongSearch::PrepareRoot(int16_t side) {
  rootSide_ = side;
  currentRoot_ = -1;
  stats_ = SearchStats{};
  countedNodes_ = 0;
  stop_ = false;
  // A helper has its root from the main search (ShareRootWith); the main search from the game.
  if (helper_ == 0) ReadRoot(side);
  for (Frame& fr : stack_) fr = Frame{};
  for (int k = 0; k < 2; ++k) stack_[k].staticEval = kNoEval;
  Frame& root = At(0);
  recordDepth_ = 0;
  root.key = keys_[rootIndex_];
  root.pieceKey = pos_.pieceKey;
  root.inCheck = pos_.InCheck();
  root.rule50 = rootRule50_;
  root.pliesFromNull = root.rule50;

  MoveList list;
  GenerateNoisy(pos_, side, list);
  GenerateQuiets(pos_, list);
  TableData tt;
  ScoreMoves(list, 0, table_.Probe(root.key, &tt) ? tt.move : 0, false);
  std::stable_sort(list.items.begin(), list.items.begin() + list.count,
                   [](const ScoredMove& a, const ScoredMove& b) { return a.key > b.key; });
  rootCount_ = 0;
  for (int i = 0; i < list.count; ++i) {
    const Move& m = list.items[i].move;
    if (!Listed(m)) continue;
    if (!MakeLegal(0, m)) continue;
    Unmake(0, m);
    RootMove& rm = rootMoves_[rootCount_++];
    rm = RootMove{};
    rm.move = m;
    SetLine(rm.line, m.Packed(), nullptr, 0, 0);
  }
}

// The moves from first on (those before it lead lines of their own already); the best of them
// ends at first.
int StrongSearch::SearchRoot(int alpha, int beta, int depth, int first) {
  pvLength_[0] = 0;
  int best = -kInfinite;
  for (int i = first; i < rootCount_; ++i) {
    RootMove& rm = rootMoves_[i];
    const Move m = rm.move;
    currentRoot_ = i;
    MakeLegal(0, m);
    ++stats_.nodes;
    const bool check = At(1).inCheck;
    const int newDepth = depth - 1 + (check ? 1 : 0);
    int score;
    if (i == first) {
      score = -Search(-beta, -alpha, newDepth, 1, false);
    } else {
      const int r = depth >= 3 && i - first >= 4 && m.IsQuiet() && !check ? 1 : 0;
      score = -Search(-alpha - 1, -alpha, newDepth - r, 1, true);
      if (score > alpha && r > 0) score = -Search(-alpha - 1, -alpha, newDepth, 1, true);
      if (score > alpha && score < beta) score = -Search(-beta, -alpha, newDepth, 1, false);
    }
    Unmake(0, m);
    if (stop_) break;
    if (i == first || score > alpha) {
      rm.score = score;
      SetLine(rm.line, m.Packed(), pv_[1].data(), 1, pvLength_[1]);
    } else {
      rm.score = -kInfinite;
    }
    if (score > best) {
      best = score;
      if (score > alpha) {
        if (first == 0) {
          iterationBest_ = rm;
          haveIterationBest_ = true;
          if (i > 0) bestChanges_ += 1.0;
        }
        // The new best leads the list (or its line) from now on.
        std::rotate(rootMoves_.begin() + first, rootMoves_.begin() + i, rootMoves_.begin() + i + 1);
        if (score >= beta) break;
        alpha = score;
      }
    }
  }
  return best;
}

void StrongSearch::Report(int depth, int score, char mark, const Line& line, int multipv) {
  if (helper_ != 0) return;  // the main search speaks for all
  SearchProgress p;
  p.multipv = multipv;
  p.depth = depth;
  p.seldepth = stats_.seldepth;
  p.score = static_cast<int16_t>(score);
  p.mark = mark;
  p.nodes = TotalNodes();
  p.ms = board_->ThinkingMs();
  p.hashfull = table_.Hashfull();
  p.line = line.data();
  board_->PublishNodes(p.nodes);
  board_->Reporter().Progress(p);
}

// Helpers skip depths in blocks of different sizes and phases, so that at any time they are
// spread over the depth the main search is at and the next ones.
bool StrongSearch::SkipDepth(int depth) const {
  if (helper_ == 0) return false;
  static constexpr int kSize[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  static constexpr int kPhase[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
  const int i = (helper_ - 1) % 20;
  return ((depth + rootGameCnt_ + 1 + kPhase[i]) / kSize[i]) % 2 != 0;
}

// One line of an iteration: the moves from first on, in aspiration windows around previous
// (a full window without one) until the score falls inside.
int StrongSearch::SearchLine(int first, int previous) {
  const int shown = limits_.shownLines > 0 ? limits_.shownLines : limits_.multiPv;
  const bool reported = first < shown;  // lines searched only to choose among are not shown
  const int multipv = shown > 1 ? first + 1 : 0;
  int delta = 16 + std::abs(previous) / 60;
  int alpha = -kInfinite, beta = kInfinite;
  if (rootDepth_ >= 4 && !IsMateScore(previous)) {
    alpha = std::max(previous - delta, -kInfinite);
    beta = std::min(previous + delta, kInfinite);
  }
  int score = 0;
  for (;;) {
    score = SearchRoot(alpha, beta, rootDepth_, first);
    if (stop_) break;
    const bool late = ElapsedMs() > 2000;
    if (score <= alpha) {
      beta = (alpha + beta) / 2;
      alpha = std::max(score - delta, -kInfinite);
      if (late && reported) Report(score, '-', rootMoves_[first].line, multipv);
    } else if (score >= beta) {
      beta = std::min(score + delta, kInfinite);
      if (late && reported) Report(score, '+', rootMoves_[first].line, multipv);
    } else {
      break;
    }
    delta += delta / 2 + 5;
  }
  return score;
}

// MultiPV: the lines after the first, each the best of the moves not in a line yet, kept in
// the order of their scores (so the first line is the best, and its move is played). The
// lines completed: all of them, unless the search was stopped.
int StrongSearch::SearchMoreLines(int lines) {
  for (int pv = 1; pv < lines; ++pv) {
    const RootMove& rm = rootMoves_[pv];
    SearchLine(pv, rm.previous > -kInfinite ? rm.previous : kInfinite);
    if (stop_) return pv;
    std::stable_sort(rootMoves_.begin(), rootMoves_.begin() + pv + 1,
                     [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
  }
  return lines;
}

void StrongSearch::IterativeDeepening() {
  completed_ = rootMoves_[0];
  completed_.score = 0;
  int previous = 0;
  int history[4] = {0, 0, 0, 0};
  bestChanges_ = 0;
  for (rootDepth_ = 1; rootDepth_ <= limits_.maxDepth && !stop_; ++rootDepth_) {
    if (rootDepth_ > 1 && SkipDepth(rootDepth_)) continue;
    haveIterationBest_ = false;
    stats_.seldepth = 0;
    for (int i = 0; i < rootCount_; ++i) rootMoves_[i].previous = rootMoves_[i].score;
    int score = SearchLine(0, previous);
    if (stop_) break;
    const int lines = helper_ == 0 ? std::min(limits_.multiPv, rootCount_) : 1;
    if (lines > 1) {
      const int done = SearchMoreLines(lines);
      if (done < lines) {
        // Stopped in a later line: the lines before it are whole, and the best of them is
        // played.
        completed_ = rootMoves_[0];
        completedDepth_ = rootDepth_;
        completedLines_ = done;
        break;
      }
      score = rootMoves_[0].score;
    }
    completed_ = rootMoves_[0];
    completedDepth_ = rootDepth_;
    completedLines_ = lines;
    previous = score;
    const int shown = limits_.shownLines > 0 ? std::min(limits_.shownLines, lines) : lines;
    if (shown > 1) {
      for (int k = 0; k < shown; ++k) Report(rootMoves_[k].score, '.', rootMoves_[k].line, k + 1);
    } else {
      Report(score, '.', completed_.line);
    }
    // A single move needs no deeper look, unless it was the one chosen to be searched.
    if (rootCount_ == 1 && limits_.rootMoveCount <= 0) break;
    if (IsMateScore(score) && rootDepth_ > 2 * (kMate - std::abs(score)) + 2) break;
    if (limits_.mateMoves > 0 && score >= MateIn(2 * limits_.mateMoves - 1)) break;
    const int drop = history[(rootDepth_ + 1) & 3] - score;
    history[rootDepth_ & 3] = score;
    bestChanges_ *= 0.5;
    if (rootDepth_ >= 4 && time_.EnoughAfterIteration(ElapsedMs(), bestChanges_, drop)) break;
  }
  // A stopped iteration that found a better move than the last completed one plays it.
  tookIterationBest_ = stop_ && haveIterationBest_ && iterationBest_.score > completed_.score;
  if (tookIterationBest_) completed_ = iterationBest_;
}

// The lines of the last completed iteration, when its first is the move played (a stopped
// iteration may have found a better one: that move alone, then).
void StrongSearch::KeepLines(SearchResult& result) const {
  const int n = std::min(completedLines_, kResultLines);
  result.lineCount = 1;
  result.lineMoves[0] = result.best;
  result.lineScores[0] = result.score;
  if (n < 1 || !(rootMoves_[0].move == result.best) || tookIterationBest_) return;
  for (int k = 1; k < n; ++k) {
    result.lineMoves[k] = rootMoves_[k].move;
    result.lineScores[k] = rootMoves_[k].score;
  }
  result.lineCount = n;
}

bool StrongSearch::Parallel() const { return threads_ != nullptr && threads_->Helpers() > 0; }

uint64_t StrongSearch::TotalNodes() const {
  return Parallel() ? stats_.nodes + threads_->Nodes() : stats_.nodes;
}

void StrongSearch::StartControl() {
  const int threads = Parallel() ? threads_->Helpers() + 1 : 1;
  control_->Start(Deadline(), limits_.maxNodes, threads);
}

SearchResult StrongSearch::Run(int16_t side, const SearchLimits& limits) {
  limits_ = limits;
  limits_.maxDepth = std::clamp(limits.maxDepth, 1, kMaxDepth);
#ifdef QUORVANE_FUZZING
  // Fuzzing builds only: searches stay shallow, so one input runs in milliseconds.
  limits_.maxDepth = std::min(limits_.maxDepth, 3);
#endif
  time_.Start(limits.budget);
  const bool parallel = Parallel();
  if (helper_ == 0) {
    table_.NewSearch();
    StartControl();
  }
  checkMask_ = control_->CheckMask();
  rootDepth_ = completedDepth_ = completedLines_ = 0;
  tookIterationBest_ = false;
  PrepareRoot(side);
  if (parallel) threads_->Start(*this, side, limits_);
  SearchResult result;
  if (rootCount_ == 0) {
    result.score = At(0).inCheck ? -kMate : drawScore_[side];
    totals_ = stats_;
    if (parallel) threads_->Stop();
    if (parallel) threads_->AddTotals(totals_);
    return result;
  }
  IterativeDeepening();
  result.hasMove = true;
  result.best = completed_.move;
  result.score = completed_.score;
  result.depth = completedDepth_;
  result.line = completed_.line;
  KeepLines(result);
  totals_ = stats_;
  int reportDepth = tookIterationBest_ ? rootDepth_ : completedDepth_;
  bool report = stop_;  // the last line tells what the search saw in all, every thread's nodes
  if (parallel) {
    threads_->Stop();
    threads_->AddTotals(totals_);
    // A helper's deeper result may replace the main search's, unless several lines were
    // asked for: the first of them is the move.
    const SearchResult* better = limits_.multiPv > 1 ? nullptr : threads_->Better(result);
    if (better != nullptr) {
      result = *better;
      reportDepth = result.depth;
      report = true;
    }
  }
  if (report && reportDepth >= 1) {
    const int shown = limits_.shownLines > 0 ? limits_.shownLines : limits_.multiPv;
    Report(reportDepth, result.score, '.', result.line, shown > 1 ? 1 : 0);
  }
  if (board_) board_->PublishNodes(totals_.nodes);
  return result;
}

}  // namespace quorvane::strong
