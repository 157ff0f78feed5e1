// The strong search: iterative deepening with aspiration windows over a principal variation
// search, with the table, null-move pruning, late move reductions and pruning, futility and
// static-exchange pruning, check extensions and a quiescence search. An object owns all of
// its state; it reaches the board through its access and shares only the table.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "strong/board_access.h"
#include "strong/evaluation.h"
#include "strong/history.h"
#include "strong/move.h"
#include "strong/move_picker.h"
#include "strong/position.h"
#include "strong/score.h"
#include "strong/search_control.h"
#include "strong/table.h"
#include "strong/time_manager.h"

namespace quorvane::strong {

constexpr int kMaxDepth = kMaxPly - 10;  // iterations stop here

struct SearchLimits {
  int maxDepth = kMaxDepth;
  TurnBudget budget{0, 0, true};
  bool listen = false;    // waiting input stops the search (pondering, analysis)
  uint64_t maxNodes = 0;  // of all threads together; 0: no limit
  // Only these root moves (packed) are searched; none: all of them.
  const uint16_t* rootMoves = nullptr;
  int rootMoveCount = 0;
  int mateMoves = 0;   // the search ends once it mates in this many moves or fewer; 0: never
  int multiPv = 1;     // the main search finds this many best lines (helpers: one)
  int shownLines = 0;  // of those, the lines reported (0: all)
};

constexpr int kResultLines = 8;  // the best lines a result keeps

// A principal variation from index 1, ended by 0, as the reports read it.
using Line = std::array<uint16_t, kMaxPly + 2>;

struct SearchResult {
  bool hasMove = false;
  Move best;
  int score = 0;
  int depth = 0;  // of the last completed iteration
  Line line{};
  // The best lines of that iteration, best first (the first is best): their moves and scores.
  int lineCount = 0;
  std::array<Move, kResultLines> lineMoves{};
  std::array<int, kResultLines> lineScores{};
};

struct SearchStats {
  uint64_t nodes = 0;
  uint64_t evaluations = 0;
  uint64_t tableHits = 0;
  int seldepth = 0;
};

class SearchThreads;

class StrongSearch {
 public:
  StrongSearch(BoardAccess board, StrongTable& table);
  // A helper's search: it has no game of its own, only the root the main search shares.
  explicit StrongSearch(StrongTable& table);

  SearchResult Run(int16_t side, const SearchLimits& limits);
  // The main search runs these helpers beside it, from its start to its end, under their
  // control; it alone reads the input, reports, and chooses the move.
  void AttachThreads(SearchThreads* threads, SearchControl* control) {
    threads_ = threads;
    control_ = control;
  }
  // This search is helper number index (from 1) of a main search: it stops with control,
  // publishes its node count in nodes, skips some depths so that the helpers do not all search
  // the same one, and leaves the table's age and the reports to the main search.
  void BecomeHelper(int index, SearchControl* control, std::atomic<uint64_t>* nodes) {
    helper_ = index;
    control_ = control;
    publishedNodes_ = nodes;
  }
  // A root the front end keeps itself (a Chess960 game, which the classic board cannot hold):
  // searched instead of the game's position, with its own keys for repetitions; null: the
  // game's position. It must outlive the searches that use it.
  void SetRoot(const StrongPosition* root) { root_ = root; }
  // The network this search evaluates with (null: the hand-made evaluation); its helpers take
  // it with the root. Set between searches.
  void UseNetwork(const nnue::Network* net) { evaluator_.UseNetwork(net); }
  // The main search's root, for a helper to search: the position and the game's keys.
  void ShareRootWith(StrongSearch& helper) const;
  // Forgets what was learned about moves (a new game, "Clear Hash").
  void ClearHistory() {
    history_->Clear();
    evaluator_.Clear();
  }
  // This search's own figures, while it runs and after.
  const SearchStats& Stats() const { return stats_; }
  // After a search: the figures of all its threads together.
  const SearchStats& Totals() const { return totals_; }
  int64_t ElapsedMs() const;

 private:
  struct Frame {
    uint64_t key = 0, pieceKey = 0;
    int staticEval = 0;
    int material = 0;  // the side to move's material less the other's
    int rule50 = 0, pliesFromNull = 0;
    bool inCheck = false;
    Move move;       // the move made from this node (none: a null move)
    int piece = -1;  // its piece index, -1 for a null move
    Move killers[2];
    Move excluded;                          // left out of this node's search (none: a1a1)
    const ContinuationRow* cont = nullptr;  // the continuation row of the move made here
  };
  struct RootMove {
    Move move;
    int score = -kInfinite;
    int previous = -kInfinite;
    Line line{};
  };

  // Root.
  void ReadRoot(int16_t side);
  void PrepareRoot(int16_t side);
  bool Listed(const Move& m) const;  // a root move the search may take
  void IterativeDeepening();
  int SearchLine(int first, int previous);
  int SearchMoreLines(int lines);
  void KeepLines(SearchResult& result) const;
  int SearchRoot(int alpha, int beta, int depth, int first = 0);
  void Report(int score, char mark, const Line& line, int multipv = 0) {
    Report(rootDepth_, score, mark, line, multipv);
  }
  void Report(int depth, int score, char mark, const Line& line, int multipv = 0);
  bool SkipDepth(int depth) const;
  // Parallel search.
  bool Parallel() const;
  uint64_t TotalNodes() const;
  // Nodes.
  int Search(int alpha, int beta, int depth, int ply, bool cutNode);
  int Quiesce(int alpha, int beta, int ply);
  friend struct SearchCopies;  // the baseline and the x86-64-v3 copies of the two below
  template <bool kV3>
  int SearchNode(int alpha, int beta, int depth, int ply, bool cutNode);
  template <bool kV3>
  int QuiesceNode(int alpha, int beta, int ply);
  int ProbCut(int probBeta, int depth, int ply, uint16_t tableMove, bool cutNode);
  bool IsDraw(int ply);
  bool AnyLegalMove(int16_t side);
  int Evaluate(int ply);
  // Moves.
  void Make(int ply, const Move& m);
  void Unmake(int ply, const Move& m);
  bool MakeLegal(int ply, const Move& m);
  bool MakeLegal(int ply, const Move& m, SquareSet pinned);  // out of check, Pinned() known
  void MakeNull(int ply);
  void UnmakeNull(int ply);
  void ScoreMoves(MoveList& list, int ply, uint16_t tableMove, bool captures) const;
  int QuietScore(int ply, const Move& m) const;
  QuietOrder Order(int ply) const;
  void UpdateQuietHistory(int ply, int depth, const Move& best, const Move* tried, int count);
  void UpdatePv(int ply, const Move& m);
  // Time and the other limits.
  int64_t Deadline() const;
  void StartControl();
  bool Stopped();
  void CheckLimits();

  // The game record's room for the search line, as the classic board would hold it (the
  // record has a fixed size; a line that would not fit ends in an evaluation).
  bool RecordHasRoom() const { return rootGameCnt_ + recordDepth_ + 2 < kGameListSize; }
  int16_t SideAt(int ply) const { return (ply & 1) ? otherside[rootSide_] : rootSide_; }
  Frame& At(int ply) { return stack_[ply + 2]; }
  const Frame& At(int ply) const { return stack_[ply + 2]; }

  std::optional<BoardAccess> board_;  // the main search's game; none in a helper
  const StrongPosition* root_ = nullptr;
  StrongPosition pos_;  // the search's own, set from the game at the root
  int rootGameCnt_ = 0;
  int rootRule50_ = 0;
  std::array<int16_t, 2> drawScore_{};  // a draw's score for each side to move (contempt)
  int recordDepth_ = 0;                 // the moves made on the line (not the null moves)
  StrongTable& table_;
  std::unique_ptr<MoveHistory> history_;
  Evaluator evaluator_;
  TimeManager time_;
  SearchLimits limits_;
  SearchStats stats_;
  SearchStats totals_;
  SearchThreads* threads_ = nullptr;
  int helper_ = 0;            // 0: the main search
  SearchControl ownControl_;  // a search without helpers
  SearchControl* control_ = &ownControl_;
  std::atomic<uint64_t>* publishedNodes_ = nullptr;
  uint64_t checkMask_ = 1023;  // the limits are looked at every checkMask_ + 1 nodes
  uint64_t countedNodes_ = 0;  // the nodes the control has been told of

  int16_t rootSide_ = ColorWhite;
  int rootDepth_ = 0;
  int completedDepth_ = 0;
  bool stop_ = false;
  std::array<RootMove, kMaxMoves> rootMoves_;
  int rootCount_ = 0;
  int currentRoot_ = -1;    // the root move being searched, for the front end's reports
  RootMove completed_;      // the best of the last completed iteration
  int completedLines_ = 0;  // how many of rootMoves_ were its lines
  RootMove iterationBest_;  // a better move found by the running iteration
  bool haveIterationBest_ = false;
  bool tookIterationBest_ = false;  // the move played is the stopped iteration's
  double bestChanges_ = 0;          // how often the best move changed, decayed by iteration

  std::array<Frame, kMaxPly + 4> stack_;
  std::array<Undo, kMaxPly + 2> undo_;
  std::array<std::array<uint16_t, kMaxPly + 1>, kMaxPly + 1> pv_;
  std::array<int, kMaxPly + 1> pvLength_{};
  // The keys of the game's positions since its last irreversible move, then of the search
  // line; whether each game position had occurred before.
  std::array<uint64_t, kGameListSize + kMaxPly + 2> keys_;
  std::array<bool, kGameListSize + 1> seenBefore_;
  int rootIndex_ = 0;
};

}  // namespace quorvane::strong
