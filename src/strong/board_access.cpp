#include "strong/board_access.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/repetition.h"
#include "board/state.h"
#include "search/book.h"
#include "search/clock.h"

// The board, evaluation, book and clock functions still work on the program's one state, so
// an access is only ever bound to it (GlobalBoard); the references say what it stands for.

namespace quorvane::strong {

BoardAccess GlobalBoard() { return BoardAccess(position, gameHistory); }

void BoardAccess::Make(int16_t side, const MoveNode& move, MoveUndo& undo) {
  undo.epsquare = pos_.epsquare;
  undo.toSquare = pos_.TOsquare;
  undo.incScore = pos_.INCscore;
  MakeMove(side, &move, &undo.taken, &undo.takenColor, &undo.fromValue, &undo.toValue);
}

void BoardAccess::Unmake(int16_t side, const MoveNode& move, const MoveUndo& undo) {
  UnmakeMove(side, &move, undo.taken, undo.takenColor, undo.fromValue, undo.toValue);
  pos_.epsquare = undo.epsquare;
  pos_.TOsquare = undo.toSquare;
  pos_.INCscore = undo.incScore;
}

bool BoardAccess::Attacked(int16_t square, int16_t bySide) const {
  return SqAtakd(square, bySide) != 0;
}

bool BoardAccess::InCheck(int16_t side) const {
  return SqAtakd(pos_.PieceList[side][0], otherside[side]) != 0;
}

bool BoardAccess::CanCastle(int16_t side, int16_t kingTo) const {
  if (pos_.kingmoved[side] != 0 || pos_.castld[side] != 0) return false;
  return castle(side, pos_.PieceList[side][0], kingTo, kCastleTest) != 0;
}

int BoardAccess::Occurrences(int16_t sideToMove) const { return PositionOccurrences(sideToMove); }

bool BoardAccess::FiftyMovesPassed() const { return quorvane::FiftyMovesPassed(); }

bool BoardAccess::HasBook() const { return Book != nullptr; }

uint16_t BoardAccess::BookMove(int16_t side) {
  if (Book == nullptr) return 0;
  // The book picks from the classic root list; its order does not matter for the pick.
  TrPnt[1] = 0;
  MoveList(side, 1);
  timeout = 0;
  PickBookMove();
  const bool found = Book != nullptr && timeout != 0 && TrPnt[2] > TrPnt[1];
  timeout = 0;
  if (!found) return 0;
  return PackMove(Tree[TrPnt[1]].fromSq, Tree[TrPnt[1]].toSq);
}

int16_t BoardAccess::MaxDepth() const { return MaxSearchDepth; }

int16_t BoardAccess::DrawScore(int16_t side) const {
  return static_cast<int16_t>(side == computer ? contempt : -contempt);
}

void BoardAccess::SetHint(uint16_t move) { hint = move; }

void BoardAccess::SetPlayer(int16_t side) { player = side; }

bool BoardAccess::Interrupted() const { return timeout != 0; }

void BoardAccess::ClearInterrupt() { timeout = 0; }

TurnBudget BoardAccess::StartTurn(int16_t side, int16_t mode, const TurnOptions& options) {
  TurnBudget b;
  MsTiming = options.msTiming && mode == kPlayMove;
  if (options.listen || mode == kPonder) {
    b.unlimited = true;
    ResponseTime = 0;
  } else if (MsTiming && options.budgetMs > 0) {
    ResponseTime = static_cast<int32_t>(std::min<int64_t>(options.budgetMs, 100000000));
    HardLimitMs = options.hardMs;
    b.targetMs = options.budgetMs;
    b.hardMs = options.hardMs;
  } else if (MsTiming) {
    ApplyReportedClocks(side);
    ComputeMsTarget(side);
    b.targetMs = ResponseTime;
    b.hardMs = HardLimitMs;
  } else {
    // The console's clock in whole seconds: a move's share of it, with room to stretch;
    // a fixed time per move is used whole.
    ComputeResponseTime(side, mode, false, false);
    b.targetMs = 1000LL * ResponseTime;
    if (TCflag == kTimePerMove) {
      b.hardMs = b.targetMs;
    } else {
      const int64_t clock = std::max<int64_t>(1000LL * TimeControl.clockSeconds[side], 0);
      b.hardMs = std::max<int64_t>(std::min<int64_t>(3 * b.targetMs, clock / 4), b.targetMs);
    }
  }
  ExtraTime = 0;
  return b;
}

void BoardAccess::EndTurnTiming() { ElapsedTime(kTurnBoundary); }

namespace {

// A capture, pawn move (promotions included) or castling: the fifty-move count starts again.
bool Irreversible(const Position& p, const MoveNode& played) {
  return (played.moveFlags & (MoveCastle | MoveCapture | MovePromote | MoveEnPassant)) != 0 ||
         p.board[played.toSq] == PiecePawn;
}

}  // namespace

void BoardAccess::RecordMove(const MoveNode& played, int16_t score, int16_t depth, uint32_t nodes) {
  if (Irreversible(pos_, played)) record_.Game50 = record_.GameCnt;
  GameRecord& rec = record_.GameList[record_.GameCnt];
  rec.gameScore = score;
  rec.searchDepth = static_cast<uint16_t>(depth);
  rec.elapsed = static_cast<uint16_t>(et);
  rec.nodeCount = nodes;
}

void BoardAccess::ChargeClock(int16_t side, const MoveDecision& decision) {
  if (decision.played && decision.outcome != MoveOutcome::Resigned) {
    TimeControl.clockSeconds[computer] += increment;
    TimeControl.clockMs[computer] += 1000LL * increment;
  }
  if (!TCflag) return;
  if (MsTiming) {
    ChargeMs(side, etMs + 1000LL * OperatorTime);
  } else {
    SetClockSeconds(side, TimeControl.clockSeconds[side] - (et + OperatorTime));
  }
  if (--TimeControl.movesLeft[side] == 0) SetTimeControl();
}

void BoardAccess::FinishTurn() {
  MsTiming = false;
  Sdepth = 0;
}

int32_t BoardAccess::ElapsedSeconds() const { return et; }

int64_t BoardAccess::ThinkingMs() const { return quorvane::ThinkingMs(); }

void BoardAccess::PublishNodes(uint64_t nodes) {
  NodeCnt = static_cast<uint32_t>(std::min<uint64_t>(nodes, UINT32_MAX));
}

}  // namespace quorvane::strong
