/*
 * Lets the strong search move pieces, ask about draws and castling, fetch a book move and time its
 * turns on one shared engine object. StartTurn sets the budget, EndTurnTiming fixes the elapsed
 * time, RecordMove and ChargeClock then read it, and FinishTurn clears the turn's settings. Make
 * and Unmake work as a pair and need the same side, move and undo record.
 */
#include "strong/board_access.h"

#include <algorithm>
#include <cstdint>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/repetition.h"
#include "board/state.h"
#include "search/book.h"
#include "search/clock.h"

namespace quorvane::strong {

void BoardAccess::Make(int16_t side, const MoveNode& move, StrongUndo& undo) {
  undo.epsquare = s_.pos.epsquare;
  undo.toSquare = s_.pos.TOsquare;
  undo.incScore = s_.pos.INCscore;
  MakeMove(s_.pos, s_.game(), side, move, undo.board);
}

void BoardAccess::Unmake(int16_t side, const MoveNode& move, const StrongUndo& undo) {
  UnmakeMove(s_.pos, s_.game(), side, move, undo.board);
  // Put back after UnmakeMove, which clears these fields; restored earlier, they would be lost
  // again.
  s_.pos.epsquare = undo.epsquare;
  s_.pos.TOsquare = undo.toSquare;
  s_.pos.INCscore = undo.incScore;
}

bool BoardAccess::Attacked(int16_t square, int16_t bySide) const {
  return SqAtakd(s_.pos, square, bySide) != 0;
}

bool BoardAccess::InCheck(int16_t side) const { return quorvane::InCheck(s_.pos, side); }

bool BoardAccess::CanCastle(int16_t side, int16_t kingTo) const {
  if (s_.pos.kingmoved[side] != 0 || s_.pos.castld[side] != 0) return false;
  return castle(s_.pos, side, s_.pos.PieceList[side][0], kingTo, kCastleTest) != 0;
}

int BoardAccess::Occurrences(int16_t sideToMove) const {
  return PositionOccurrences(s_.pos, s_.game(), sideToMove);
}

bool BoardAccess::FiftyMovesPassed() const { return quorvane::FiftyMovesPassed(s_.game()); }

bool BoardAccess::HasBook() const { return s_.Book != nullptr; }

uint16_t BoardAccess::BookMove(int16_t side) {
  if (s_.Book == nullptr) return 0;
  // The book picks from the classic root list; its order does not matter for the pick.
  s_.TrPnt[1] = 0;
  MoveList(s_.pos, s_.tree(), s_.memory(), side, 1);
  s_.timeout = 0;
  PickBookMove(s_);
  // PickBookMove answers through timeout: raised, it means a move was picked and stands at the
  // front of the list. The book may be gone after the call, so it is tested again, and an empty
  // list has TrPnt[2] equal to TrPnt[1].
  const bool found = s_.Book != nullptr && s_.timeout != 0 && s_.TrPnt[2] > s_.TrPnt[1];
  // Lowered again, or Interrupted would take the book's signal for a request to stop the search.
  s_.timeout = 0;
  if (!found) return 0;
  return PackMove(s_.Tree[s_.TrPnt[1]].fromSq, s_.Tree[s_.TrPnt[1]].toSq);
}

int16_t BoardAccess::MaxDepth() const { return s_.MaxSearchDepth; }

int16_t BoardAccess::DrawScore(int16_t side) const {
  return static_cast<int16_t>(side == s_.computer ? s_.contempt : -s_.contempt);
}

void BoardAccess::SetHint(uint16_t move) { s_.hint = move; }

void BoardAccess::SetPlayer(int16_t side) { s_.player = side; }

bool BoardAccess::Interrupted() const { return s_.timeout != 0; }

void BoardAccess::ClearInterrupt() { s_.timeout = 0; }

namespace {

// The increment in milliseconds, its fraction of a second included.
int64_t IncrementMs(const TimeSettings& control) {
  return 1000LL * control.increment + control.incrementFractionMs;
}

}  // namespace

TurnBudget BoardAccess::StartTurn(int16_t side, int16_t mode, const TurnOptions& options) {
  TurnBudget b;
  Clocks& c = s_.clocks();
  c.MsTiming = options.msTiming && mode == kPlayMove;
  if (options.listen || mode == kPonder) {
    b.unlimited = true;
    c.ResponseTime = 0;
  } else if (c.MsTiming && options.budgetMs > 0) {
    c.ResponseTime = static_cast<int32_t>(std::min<int64_t>(options.budgetMs, 100000000));
    c.HardLimitMs = options.hardMs;
    b.targetMs = options.budgetMs;
    b.hardMs = options.hardMs;
  } else if (c.MsTiming) {
    ApplyReportedClocks(c, side);
    ComputeMsTarget(c, s_.control(), side);
    // The increment comes back with the move: most of it can be spent on the move.
    const int64_t inc = IncrementMs(s_.control());
    if (inc > 0) {
      // Three quarters of the increment go on top, within the hard limit: 2000 ms with an
      // increment of 1000 gives 2750, or 2500 if HardLimitMs is 2500.
      const int64_t target = std::min(c.ResponseTime + inc * 3 / 4, c.HardLimitMs);
      c.ResponseTime = static_cast<int32_t>(std::min<int64_t>(target, INT32_MAX));
    }
    b.targetMs = c.ResponseTime;
    b.hardMs = c.HardLimitMs;
  } else {
    // The console's clock in whole seconds: a move's share of it, with room to stretch;
    // a fixed time per move is used whole.
    ComputeResponseTime(c, s_.control(), side, mode, false, false);
    b.targetMs = 1000LL * c.ResponseTime;
    if (s_.TCflag == kTimePerMove) {
      b.hardMs = b.targetMs;
    } else {
      const int64_t clock = std::max<int64_t>(1000LL * c.TimeControl.clockSeconds[side], 0);
      // Three times the target, held to a quarter of the clock but not below the target. A target
      // of 10 s with 100 s left gives min(30000, 25000) = 25000; with 20 s left the quarter is
      // 5000, so 10000 stands.
      b.hardMs = std::max<int64_t>(std::min<int64_t>(3 * b.targetMs, clock / 4), b.targetMs);
    }
  }
  c.ExtraTime = 0;
  return b;
}

void BoardAccess::EndTurnTiming() { ElapsedTime(s_, kTurnBoundary); }

namespace {

// A capture, pawn move (promotions included) or castling: the fifty-move count starts again.
bool Irreversible(const Position& p, const MoveNode& played) {
  // Needs the move already made: a quiet pawn move such as e2-e4 shows as a pawn on toSq, while a
  // promoted pawn no longer does and is caught by its flag.
  return (played.moveFlags & (MoveCastle | MoveCapture | MovePromote | MoveEnPassant)) != 0 ||
         p.board[played.toSq] == PiecePawn;
}

}  // namespace

void BoardAccess::RecordMove(const MoveNode& played, int16_t score, int16_t depth, uint32_t nodes) {
  if (Irreversible(s_.pos, played)) s_.Game50 = s_.GameCnt;
  GameRecord& rec = s_.GameList[s_.GameCnt];
  rec.gameScore = score;
  rec.searchDepth = static_cast<uint16_t>(depth);
  rec.elapsed = static_cast<uint16_t>(s_.et);
  rec.nodeCount = nodes;
}

void BoardAccess::ChargeClock(int16_t side, const MoveDecision& decision) {
  Clocks& c = s_.clocks();
  // A resigning move is still marked as played, so the outcome is tested as well.
  if (decision.played && decision.outcome != MoveOutcome::Resigned) {
    c.TimeControl.clockSeconds[s_.computer] += s_.increment;
    c.TimeControl.clockMs[s_.computer] += IncrementMs(s_.control());
  }
  // Without a time control nothing is charged, though the increment above has been added.
  if (!s_.TCflag) return;
  if (c.MsTiming) {
    ChargeMs(c, side, c.etMs + 1000LL * s_.OperatorTime);
  } else {
    SetClockSeconds(c, side, c.TimeControl.clockSeconds[side] - (c.et + s_.OperatorTime));
  }
  if (--c.TimeControl.movesLeft[side] == 0) SetTimeControl(s_);
}

void BoardAccess::FinishTurn() {
  s_.MsTiming = false;
  s_.Sdepth = 0;
}

int32_t BoardAccess::ElapsedSeconds() const { return s_.et; }

int64_t BoardAccess::ThinkingMs() const { return quorvane::ThinkingMs(s_.clocks()); }

void BoardAccess::PublishNodes(uint64_t nodes) {
  // Held at the 32-bit maximum, so a larger count does not wrap round to a small one.
  s_.NodeCnt = static_cast<uint32_t>(std::min<uint64_t>(nodes, UINT32_MAX));
}

}  // namespace quorvane::strong
