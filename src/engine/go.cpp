#include "engine/go.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/letters.h"
#include "engine/position.h"
#include "engine/session.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/tt.h"
#include "strong/movegen.h"
#include "strong/perft.h"

namespace quorvane {

namespace {

// The front end's reporter for one turn, with the session's signals: a stop requested and a
// budget given by PonderHit reach the search whatever the front end's reporter answers.
class TurnReporter : public SearchReporter {
 public:
  TurnReporter(EngineSession& s, SearchReporter& front) : s_(s), front_(front) {
    s.signals.stop = false;  // nothing from before the turn
    s.signals.budgetRenewed = false;
    InstallReporter(s, this);
  }
  ~TurnReporter() override { InstallReporter(s_, nullptr); }
  TurnReporter(const TurnReporter&) = delete;
  TurnReporter& operator=(const TurnReporter&) = delete;

  void SearchStarted(int16_t side) override { front_.SearchStarted(side); }
  void Iteration(Score score, const PackedMove* line, char mark) override {
    front_.Iteration(score, line, mark);
  }
  bool InputWaiting() override { return front_.InputWaiting(); }
  // The front end first: it may serve its input here, and a "stop" read there counts at once.
  bool StopNow() override { return front_.StopNow() || StopRequested(s_); }
  void Progress(const SearchProgress& progress) override { front_.Progress(progress); }
  void CurrentMove(int depth, uint16_t move, uint16_t flags, int number) override {
    front_.CurrentMove(depth, move, flags, number);
  }
  bool TakeNewBudget(int64_t* targetMs, int64_t* hardMs) override {
    return quorvane::TakeNewBudget(s_, targetMs, hardMs) || front_.TakeNewBudget(targetMs, hardMs);
  }

 private:
  EngineSession& s_;
  SearchReporter& front_;
};

// The classic search reads its table on every node: a session whose program has not made it
// yet gets it on its first turn. Without memory for it the search goes without the table (as
// the "hash" command turns it off) rather than read a table that is not there.
void MakeSureOfTheTable(EngineSession& s) {
  if (!AllocateHashTable(s.table())) s.pos.hashflag = 0;
}

// The reply as coordinates when it is legal for side here; "" when it is not.
std::string LegalReplyText(EngineSession& s, PackedMove move, int16_t side) {
  if (move == 0) return "";
  for (const MoveNode& node : LegalMovesWithoutTrace(s, side)) {
    if (PackMove(node.fromSq, node.toSq) == move) return CoordinateMoveText(move, node.moveFlags);
  }
  return "";
}

// What every search of the position set up starts from: the engine plays the side to move,
// with the contempt and the depth asked.
void PrepareSetUpTurn(EngineSession& s, int16_t side, const SetUpGo& go) {
  s.computer = side;
  s.opponent = otherside[side];
  s.contempt = go.contempt;
  s.MaxSearchDepth = static_cast<int16_t>(go.depth > 0 ? std::min(go.depth, 29) : 29);
  s.Sdepth = 0;
}

// Chess960: the strong search on the Chess960 position; castling is the king taking its rook.
SetUpAnswer SearchChess960(EngineSession& s, const SetUpGo& go, SearchReporter& reporter) {
  const strong::StrongPosition& p = s.setUp.chess960Position;
  PrepareSetUpTurn(s, p.side, go);
  strong::SearchResult r;
  {
    TurnReporter turn(s, reporter);
    ElapsedTime(s, kTurnBoundary);  // the turn starts now
    r = SearchStrongRoot(s, p, go.options);
  }
  SetUpAnswer answer;
  if (!r.hasMove) return answer;
  answer.best = strong::UciMove(r.best);
  const std::string reply = strong::LineText(p, r.line.data(), 2);
  const size_t second = reply.find(' ', 1);
  if (second != std::string::npos) answer.ponder = reply.substr(second + 1);
  return answer;
}

}  // namespace

MoveDecision Go(EngineSession& s, const GoRequest& request, SearchReporter& reporter) {
  MakeSureOfTheTable(s);
  TurnReporter turn(s, reporter);  // this turn's only
  if (request.startsClock) ElapsedTime(s, kTurnBoundary);
  return SelectChosenMove(s, request.side, request.mode, request.options);
}

void RequestStop(EngineSession& s) { s.signals.stop = true; }

bool StopRequested(const EngineSession& s) { return s.signals.stop; }

void PonderHit(EngineSession& s, int64_t targetMs, int64_t hardMs) {
  s.signals.budgetRenewed = true;
  s.signals.targetMs = targetMs;
  s.signals.hardMs = hardMs;
  // The classic search reads its budget from the clocks.
  s.time0Ms = CurrentTimeMs();
  s.ResponseTime = static_cast<int32_t>(std::min<int64_t>(targetMs, 100000000));
  s.HardLimitMs = hardMs;
  s.ExtraTime = 0;
}

bool TakeNewBudget(EngineSession& s, int64_t* targetMs, int64_t* hardMs) {
  if (!s.signals.budgetRenewed) return false;
  s.signals.budgetRenewed = false;
  *targetMs = s.signals.targetMs;
  *hardMs = s.signals.hardMs;
  return true;
}

SetUpState SetUpSearchable(const EngineSession& s) {
  if (!s.setUp.hasPosition) return SetUpState::NoPosition;
  if (s.setUp.chess960 && !StrongSearchChosen(s)) return SetUpState::NeedsStrong;
  return SetUpState::Ready;
}

bool SetUpHasLegalMove(EngineSession& s, bool* inCheck) {
  if (s.setUp.chess960) {
    const strong::StrongPosition& p = s.setUp.chess960Position;
    strong::MoveList legal;
    strong::GenerateLegal(p, legal);
    *inCheck = p.InCheck();
    return legal.count != 0;
  }
  const int16_t side = s.setUp.sideToMove;
  *inCheck = InCheck(s.pos, side);
  return !LegalMovesWithoutTrace(s, side).empty();
}

bool FindSetUpMove(EngineSession& s, const std::string& text, PackedMove* move) {
  if (s.setUp.chess960) {
    strong::Move m;
    if (!strong::FindUciMove(s.setUp.chess960Position, text, &m)) return false;
    *move = m.Packed();
    return true;
  }
  // The search makes queens only: a promotion to another piece is none it can make.
  const std::string wanted = LowerCase(text);
  for (const MoveNode& node : LegalMovesWithoutTrace(s, s.setUp.sideToMove)) {
    const PackedMove packed = PackMove(node.fromSq, node.toSq);
    const std::string coordinates = CoordinateMoveText(packed, node.moveFlags);
    const bool queenLetterLeftOut = text.size() == 4 && coordinates.size() == 5;
    if (wanted == coordinates || (queenLetterLeftOut && coordinates.compare(0, 4, text) == 0)) {
      *move = packed;
      return true;
    }
  }
  return false;
}

SetUpAnswer SearchSetUp(EngineSession& s, const SetUpGo& go, SearchReporter& reporter) {
  if (s.setUp.chess960) return SearchChess960(s, go, reporter);
  const int16_t side = s.setUp.sideToMove;
  PrepareSetUpTurn(s, side, go);
  const bool useBook = go.mayUseBook && s.setUp.fromStart && go.options.rootMoveCount == 0;
  BookLine* const book = s.Book;
  if (!useBook) s.Book = nullptr;
  const Position before = s.pos;
  const auto saved = std::make_unique<GameHistory>(s.game());

  GoRequest request;
  request.side = side;
  request.options = go.options;
  request.startsClock = true;
  SetUpAnswer answer;
  answer.decision = Go(s, request, reporter);
  const MoveDecision& d = answer.decision;
  if (d.played) {
    answer.best = CoordinateMoveText(d.move, d.flags);
    answer.bookMove = useBook && d.stats.nodes == 0;
    answer.ponder = LegalReplyText(s, s.hint, otherside[side]);
  }

  s.pos = before;
  s.game() = *saved;
  if (!useBook) s.Book = book;
  return answer;
}

}  // namespace quorvane
