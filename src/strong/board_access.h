// The strong search's one door to the board and the shared parts of the search layer (book,
// clocks, settings, the reporter). Everything the strong search reads or changes outside its
// own object passes through here (its evaluation is its own and reads the position it gives).
// An access is bound to one engine object, whose position, game record, clocks and book it
// works on: a strong engine per thread is given an engine object of its own.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/makemove.h"
#include "board/types.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/select.h"

namespace quorvane::strong {

// What making a move saved, for taking it back.
struct StrongUndo {
  quorvane::MoveUndo board;              // the board's own save values
  int16_t epsquare, toSquare, incScore;  // the last-move state, which unmaking clears
};

// The budget of a turn in milliseconds from its start; unlimited when listening.
struct TurnBudget {
  int64_t targetMs = 0;
  int64_t hardMs = 0;
  bool unlimited = false;
};

class BoardAccess {
 public:
  explicit BoardAccess(Search& engine) : s_(engine) {}

  const Position& pos() const { return s_.pos; }
  int16_t GameCnt() const { return s_.GameCnt; }
  int16_t Game50() const { return s_.Game50; }
  const GameRecord& Record(int i) const { return s_.GameList[i]; }
  // Whether the record has room for another move on top of the game and the search line.
  bool RecordHasRoom() const { return s_.GameCnt + 2 < kGameListSize; }
  // The en passant square, which the search clears for a null move and puts back.
  void SetEpSquare(int16_t square) { s_.pos.epsquare = square; }
  // Where the engine object's front end wants to hear of the search.
  SearchReporter& Reporter() const { return *s_.reporter; }

  // Moves: made and taken back with the board's own code; the last-move state is restored.
  void Make(int16_t side, const MoveNode& move, StrongUndo& undo);
  void Unmake(int16_t side, const MoveNode& move, const StrongUndo& undo);
  bool Attacked(int16_t square, int16_t bySide) const;
  bool InCheck(int16_t side) const;
  // Castling to kingTo is allowed now (king and rook unmoved, squares free and safe).
  bool CanCastle(int16_t side, int16_t kingTo) const;

  // Draws by the rules, as an arbiter sees them.
  int Occurrences(int16_t sideToMove) const;
  bool FiftyMovesPassed() const;

  // The book's move for side in this game, or 0; with nothing to offer the book is dropped.
  uint16_t BookMove(int16_t side);
  bool HasBook() const;

  // Settings and the shared memory of the front ends.
  int16_t MaxDepth() const;
  int16_t DrawScore(int16_t side) const;  // contempt, from the engine's colour
  void SetHint(uint16_t move);
  void SetPlayer(int16_t side);
  bool Interrupted() const;  // the interrupt handler's flag
  void ClearInterrupt();

  // The clocks: the budget of a turn as the classic rules compute it, the turn's end (elapsed
  // time), and the charge to the clock once the move is made.
  TurnBudget StartTurn(int16_t side, int16_t mode, const TurnOptions& options);
  void EndTurnTiming();
  void RecordMove(const MoveNode& played, int16_t score, int16_t depth, uint32_t nodes);
  void ChargeClock(int16_t side, const MoveDecision& decision);
  void FinishTurn();
  int32_t ElapsedSeconds() const;
  int64_t ThinkingMs() const;         // since the turn began, as the front end set its start
  void PublishNodes(uint64_t nodes);  // for front ends that read the count (go nodes)

 private:
  Search& s_;
};

}  // namespace quorvane::strong
