// The engine's turn: iterative deepening, the book and the played move.
#pragma once

#include <array>
#include <cstdint>

#include "board/makemove.h"
#include "board/types.h"

namespace quorvane {

// The running estimate of the root score and its window, and the principal variation.
struct RootEstimate {
  int16_t Zscore = 0;
  int16_t zwndw = 20;
  std::array<uint16_t, kMaxPly> PrVar{};
};

// Kept across the calls of a turn, so a search continued after pondering resumes where it
// stopped.
struct TurnState {
  int16_t alpha = -kMateRange, beta = kMateRange;  // the aspiration window of the next iteration
  int16_t score = 0;
  int16_t rpt = 0;  // repetition count of the root, from the root search
  int16_t xside = ColorWhite;
  MoveUndo undo;  // what making the chosen move saved
};

// How the front end wants a turn run.
struct TurnOptions {
  bool msTiming = false;  // time this move in milliseconds, from an interface's clock
  bool listen = false;    // waiting input stops the search (pondering, analysis)
  bool play = true;       // false: search and report only, the position stays as it is
  // A budget the front end worked out itself, in milliseconds (with msTiming): the target
  // and the hard limit. 0: the target comes from the clocks an interface reported.
  int64_t budgetMs = 0;
  int64_t hardMs = 0;
  // A move whenever one can be played: the root is searched even when it repeats a position
  // a third time (the interface adjudicates).
  bool alwaysMove = false;
  // Only these root moves (packed) are searched; none: all of them. The list is the front
  // end's and outlives the turn. A single move listed is searched as deep as the limits allow.
  const uint16_t* rootMoves = nullptr;
  int rootMoveCount = 0;
  // The search ends once the side to move mates in this many moves or fewer; 0: no such end.
  int mateMoves = 0;
  // The strong search reports this many best lines, each with a root move of its own.
  int multiPv = 1;
  // The strong search plays at about this rating on Stockfish's UCI_Elo scale; 0: at full
  // strength.
  int limitElo = 0;
  // The nodes of all threads together the strong search may visit; 0: no limit. (The classic
  // search leaves a node limit to its front end's reporter.)
  uint64_t maxNodes = 0;
};

enum class MoveOutcome {
  Moved,     // a move was made
  Resigned,  // a move was made, and the engine resigns (it is losing badly)
  Mated,     // no move: the engine has none that could be played, and resigns
  Drawn,     // the game is drawn by the rules, after the move made or with no move
  NoMove,    // nothing was played (pondering, analysis that leaves the position alone)
};

enum class DrawKind { None, Repetition, FiftyMoves, Stalemate };

// The search's figures at the moment of the move.
struct MoveStatistics {
  uint32_t nodes, evalNodes, hashHits;
  int32_t rate, cpu;  // nodes per second; hundredths of a second of the turn
};

// What the engine's turn came to.
struct MoveDecision {
  MoveOutcome outcome = MoveOutcome::NoMove;
  bool played = false;  // a move was made on the board and recorded
  uint16_t move = 0;    // packed, when played
  uint16_t flags = 0;   // its flags (castling, capture, ...)
  int16_t score = 0;    // 9998: the move mates; above 9000: a mate is coming; -9999: mated
  DrawKind draw = DrawKind::None;
  MoveStatistics stats{};
};

// The moves to a mate that score shows for the side it belongs to: positive when that side
// mates, negative when it is mated, 0 when the score is no mate. Mate scores lie within a few
// dozen plies of kNoReply (the search goes no deeper); an evaluation just above kMateRange is
// no mate.
int MateInMoves(Score score);

struct Search;

// mode 1: play a move; mode 2: ponder (nothing is played, Sdepth keeps the depth reached).
// Prints nothing: iteration reports go to the installed reporter, and the front end
// announces the decision.
MoveDecision SelectMove(Search& s, int16_t side, int16_t mode, const TurnOptions& options = {});

}  // namespace quorvane
