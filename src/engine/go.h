// The session's searches: a turn of the chosen search ("go"), the signals that reach a running
// search (a stop, the opponent playing the move pondered on), and a search of the position
// set up that leaves it as it is (UCI's "go").
#pragma once

#include <cstdint>
#include <string>

#include "board/types.h"
#include "search/select.h"

namespace quorvane {

struct EngineSession;
class SearchReporter;

struct GoRequest {
  int16_t side = 0;
  int16_t mode = kPlayMove;  // kPlayMove, or kPonder
  TurnOptions options;
  // The turn's clock starts now; otherwise it runs on from the last turn's boundary, as the
  // console's game clock does.
  bool startsClock = false;
};

// The chosen search's turn for request.side, reported to reporter (installed for the turn
// only), as SelectMove. A stop requested before the call stops nothing. A session fresh from
// its constructor can play: the classic table is made on the first turn if it is not there.
MoveDecision Go(EngineSession& s, const GoRequest& request, SearchReporter& reporter);

// Stops the running search (from its reporter or from another thread); the search ends as soon
// as it next asks its reporter whether to stop, and the reporter answers with StopRequested.
void RequestStop(EngineSession& s);
bool StopRequested(const EngineSession& s);

// The opponent played the move the search pondered on: the search goes on, now on the clock,
// which starts now, with the budget given. Called from the search's own thread (its reporter).
void PonderHit(EngineSession& s, int64_t targetMs, int64_t hardMs);
// A budget PonderHit gave that the strong search has not taken yet: true once, with it.
bool TakeNewBudget(EngineSession& s, int64_t* targetMs, int64_t* hardMs);

// A search of the position set up (position.h) that leaves it as it is.
enum class SetUpState {
  Ready,
  NoPosition,   // the last position was refused
  NeedsStrong,  // a Chess960 position, and the classic search plays
};
SetUpState SetUpSearchable(const EngineSession& s);

// Whether the side to move at the position set up has a legal move; when not, *inCheck tells
// mate from stalemate.
bool SetUpHasLegalMove(EngineSession& s, bool* inCheck);

// The legal move of the position set up that text names (either case; a queen promotion may
// leave its letter out, a Chess960 castling is the king taking its rook), packed, as the
// search takes root moves; false for text that names none the search can make.
bool FindSetUpMove(EngineSession& s, const std::string& text, PackedMove* move);

struct SetUpGo {
  TurnOptions options;  // the limits, the root moves to search, the strong search's settings
  int depth = 0;        // plies, 1..29; 0: no limit
  // The draw's score for the engine (a positive contempt avoids draws: the draw scores -it).
  int16_t contempt = 0;
  // The book, when the position is the start position and the moves played from it, and the
  // search takes every root move.
  bool mayUseBook = true;
};

struct SetUpAnswer {
  MoveDecision decision{};  // of the classic board's search (not for Chess960)
  bool bookMove = false;
  std::string best;    // the move found, as coordinates ("" none)
  std::string ponder;  // the reply expected, when it is legal ("" none)
};

// The chosen search on the position set up (SetUpSearchable: Ready, with a legal move), for
// the side to move; the position stays as it was set up.
SetUpAnswer SearchSetUp(EngineSession& s, const SetUpGo& go, SearchReporter& reporter);

}  // namespace quorvane
