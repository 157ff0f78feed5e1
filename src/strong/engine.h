// The strong engine: its table and its search, and a turn as the front ends ask for one. It
// returns the same decision the classic move choice does, so the console, xboard and UCI
// front ends use either.
#pragma once

#include <cstdint>
#include <random>

#include "search/select.h"
#include "strong/board_access.h"
#include "strong/search.h"
#include "strong/table.h"
#include "strong/threads.h"

namespace quorvane::strong {

constexpr int64_t kDefaultTableMb = 16;

class StrongEngine {
 public:
  explicit StrongEngine(BoardAccess board);

  // mode 1: play a move; mode 2: ponder (nothing is played). As SelectMove.
  MoveDecision TakeTurn(int16_t side, int16_t mode, const TurnOptions& options = {});

  // The table in MB (0: the default size); false, with the old table kept, without memory.
  bool SetTableSize(int64_t megabytes);
  int64_t TableMegabytes() const { return table_.Megabytes(); }
  // A new game or "Clear Hash": the table and what was learned about moves (by every thread)
  // are forgotten.
  void Clear();
  // Between searches: the threads a search runs on, 1..kMaxThreads (1: the main thread
  // alone); false, with the old number kept, when they cannot be had.
  bool SetThreads(int threads);
  int Threads() const { return threads_.Helpers() + 1; }
  // The helpers that had stopped searching before the last search ended.
  int IdleHelpersAtEnd() const { return threads_.IdleAtStop(); }

  // Between searches: the network its searches evaluate with (null: the hand-made evaluation),
  // which must outlive them.
  void UseNetwork(const nnue::Network* net) { search_.UseNetwork(net); }
  // A root the front end keeps itself, searched instead of the game's position (null: the
  // game's). Only for searches that play nothing (TurnOptions::play false).
  void SetRoot(const StrongPosition* root) { search_.SetRoot(root); }
  // The figures of the last search, all threads together; the main thread's alone.
  const SearchStats& Stats() const { return search_.Totals(); }
  const SearchStats& MainStats() const { return search_.Stats(); }
  const SearchResult& LastResult() const { return last_; }

 private:
  MoveDecision Play(int16_t side, const Move& move, int score, int depth, bool book);
  MoveDecision NoMove(int16_t side, MoveOutcome outcome, DrawKind draw, int score);
  void Finish(int16_t side, MoveDecision& decision);
  bool FindLegal(int16_t side, uint16_t packed, Move* out);
  bool SideCanMove(int16_t side);
  DrawKind DrawAfter(int16_t side);
  MoveStatistics Statistics() const;

  BoardAccess board_;
  StrongTable table_;
  SearchThreads threads_;  // after the table they share, before the search that runs them
  StrongSearch search_;
  SearchResult last_;
  int64_t turnMs_ = 0;                        // the length of the last turn's search
  std::mt19937 rng_{std::random_device{}()};  // the weaker player's choices (UCI_LimitStrength)
};

}  // namespace quorvane::strong
