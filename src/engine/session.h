// The engine session, what both front ends play through: the classic engine object (the game,
// its position and record, the classic search's tables) and the choice between the classic
// search and the strong one, with the strong search's engine, threads and table. Each session
// keeps its own choice, so two sessions in one process search apart, each as it would alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "search/engine.h"
#include "search/select.h"
#include "strong/nnue.h"
#include "strong/position.h"
#include "strong/search.h"

namespace quorvane {

namespace strong {
class StrongEngine;
}  // namespace strong

enum class SearchKind { Classic, Strong };

// The search choice: which search plays, and the strong search's settings, which hold for the
// strong engine made later too. The strong engine is made on first use (the classic mode never
// allocates its table) and works on the session's own engine object.
struct SearchChoice {
  SearchKind chosen = SearchKind::Classic;
  int64_t strongTableMb = 0;
  int strongThreads = 1;
  // The strong search's evaluation (the EvalFile option), this session's own; before the
  // engine, which reads its network.
  strong::nnue::EvalChoice strongEval;
  std::unique_ptr<strong::StrongEngine> strongEngine;
  // The Hash option: the megabytes asked for the table of the search in use (0: its default).
  int64_t hashMb = 0;

  SearchChoice();
  ~SearchChoice();
};

// The position SetUpPosition set up (see position.h): the side to move, which the classic board
// does not hold, and whether there is a position at all. The console plays its game on the board
// and keeps its sides itself.
struct PositionSetUp {
  int16_t sideToMove = ColorWhite;
  bool fromStart = true;    // the start position and the moves played from it: the book knows it
  bool hasPosition = true;  // false after a refused position: nothing to search
  bool chess960 = false;    // positions and moves are Chess960's
  // A Chess960 position lives here (the classic board, which castles only the standard way,
  // holds the same pieces without castling rights).
  strong::StrongPosition chess960Position;
};

// What may reach a running search from outside it (see go.h): a stop, and a new budget after
// the opponent played the move pondered on.
struct SearchSignals {
  std::atomic<bool> stop{false};
  bool budgetRenewed = false;
  int64_t targetMs = 0;
  int64_t hardMs = 0;
};

// Like the engine object's areas, the choice is a base, so the session is the engine object
// that the searches and the front ends take.
struct EngineSession : Search, SearchChoice {
  PositionSetUp setUp;
  SearchSignals signals;

  SearchChoice& choice() { return *this; }
  const SearchChoice& choice() const { return *this; }
};

// Choosing the strong search makes its engine for s (its table is allocated then); choosing
// the classic one releases it.
void ChooseSearch(EngineSession& s, SearchKind kind);
SearchKind ChosenSearch(const EngineSession& s);
bool StrongSearchChosen(const EngineSession& s);
// The name the engine gives interfaces (UCI "id name", xboard "myname"): "Quorvane 2.03 QM",
// and "Quorvane 2.03 QM Strong" while the strong search plays, so that GUIs and match runners
// tell the two apart.
std::string EngineName(const EngineSession& s);

// The chosen search's turn on s, as SelectMove.
MoveDecision SelectChosenMove(EngineSession& s, int16_t side, int16_t mode,
                              const TurnOptions& options);

// The strong search's table in MB (0: its default); false, with the old table kept, when there
// is no memory for it.
bool SetStrongTableSize(EngineSession& s, int64_t megabytes);
// The threads the strong search runs on, 1..256 (its main thread and helpers); false, with
// the old number kept, for a number out of range or threads the system does not give. Set
// between searches.
bool SetStrongThreads(EngineSession& s, int threads);
int StrongThreads(const EngineSession& s);
// The strong search's evaluation, as the EvalFile option sets it: false with the reason, and
// the evaluation in use kept, for a file that is no network. Set between searches.
bool SetStrongEvalFile(EngineSession& s, const std::string& value, std::string* fault);
const std::string& StrongEvalFileName(const EngineSession& s);
// A new game: the strong search forgets its table and what it learned about moves.
void ClearStrongSearch(EngineSession& s);

// A search of the strong engine on a root the front end keeps (a Chess960 position, which the
// classic board cannot hold): nothing is played; the result is its move. The search uses the
// session's clocks, reporter and settings.
strong::SearchResult SearchStrongRoot(EngineSession& s, const strong::StrongPosition& root,
                                      const TurnOptions& options);

}  // namespace quorvane
