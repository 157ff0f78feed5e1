// The classic engine object: everything one search reads and writes while it runs, and what
// it keeps between its turns. Two engine objects share nothing mutable, so each can search on
// a thread of its own. The front end owns one and passes it down.
#pragma once

#include "board/board.h"
#include "board/state.h"
#include "eval/context.h"
#include "eval/score.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/search.h"
#include "search/select.h"
#include "search/tt.h"

namespace quorvane {

// The areas are bases, so the short names read as members (s.Tree, s.GameCnt, s.killr1,
// s.NodeCnt, s.ResponseTime, s.Book); the position and the evaluation context are members of
// their own (s.pos.board, s.eval.Pscore). The accessors name an area where a function takes
// it alone. A reset of an area is an assignment to its accessor; the table and the book own
// their memory, so the object is not copied.
struct Search : MoveTree,
                GameHistory,
                EngineSettings,
                Sides,
                SearchMemory,
                SearchTables,
                RootEstimate,
                TimeSettings,
                Clocks,
                SearchStatistics,
                TranspositionTable,
                OpeningBook {
  Position pos;
  EvalContext eval;
  TurnState turn;
  // Where the search reports; the silent one until a front end installs its own.
  SearchReporter* reporter = &silentReporter;
  SearchReporter silentReporter;

  Search() = default;
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  MoveTree& tree() { return *this; }
  GameHistory& game() { return *this; }
  EngineSettings& settings() { return *this; }
  Sides& sides() { return *this; }
  SearchMemory& memory() { return *this; }
  SearchTables& tables() { return *this; }
  RootEstimate& root() { return *this; }
  TimeSettings& control() { return *this; }
  Clocks& clocks() { return *this; }
  SearchStatistics& stats() { return *this; }
  TranspositionTable& table() { return *this; }
  OpeningBook& book() { return *this; }
  const MoveTree& tree() const { return *this; }
  const GameHistory& game() const { return *this; }
  const EngineSettings& settings() const { return *this; }
  const Sides& sides() const { return *this; }
  const SearchMemory& memory() const { return *this; }
  const TimeSettings& control() const { return *this; }
  const Clocks& clocks() const { return *this; }
  const SearchStatistics& stats() const { return *this; }
  const TranspositionTable& table() const { return *this; }
};

// What every reset of an engine object puts back, a new game's and a test's alike: the
// settings (the table on, no noise, no contempt, depth 29), the sides (the engine plays black)
// and the facts of the game. A fresh engine object is the whole reset; a new game keeps the
// time control, the clocks and what the search remembers.
inline void ResetSettings(Search& s) {
  s.settings() = EngineSettings{};
  s.pos.hashflag = 1;
  s.sides() = Sides{};
  static_cast<GameFacts&>(s.eval) = GameFacts{};
}

// The clock of the engine's turn brought up to date; the search stops once the time is up.
inline void ElapsedTime(Search& s, int16_t mode) {
  if (ElapsedTime(s.clocks(), s.stats(), s.Sdepth, mode)) s.timeout = 1;
}
inline void SetTimeControl(Search& s) {
  if (SetTimeControl(s.clocks(), s.control(), s.stats(), s.Sdepth)) s.timeout = 1;
}

// What the leaf evaluation reads of the engine's settings and the running search.
inline LeafSettings LeafSettingsOf(const Search& s) { return {s.Sdepth, s.xwndw, s.dither}; }

inline SearchReporter& Reporter(Search& s) { return *s.reporter; }
// Installs the front end's reporter; null: the silent one.
inline void InstallReporter(Search& s, SearchReporter* reporter) {
  s.reporter = reporter != nullptr ? reporter : &s.silentReporter;
}

}  // namespace quorvane
