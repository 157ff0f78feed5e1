#include "uci/go.h"

#include <algorithm>
#include <cstdint>

#include "engine/go.h"
#include "engine/perft.h"
#include "engine/position.h"
#include "engine/session.h"
#include "uci/go_command.h"
#include "uci/lines.h"
#include "uci/reporter.h"
#include "uci/session.h"

namespace quorvane::uci {

namespace {

// The root moves "searchmoves" lists, as the search takes them. A move that is not legal
// here, or a promotion to anything but a queen (the only one the classic search makes), is
// named and left out; when none is left, every move is searched.
std::vector<uint16_t> ListedRootMoves(EngineSession& s, const std::vector<std::string>& words) {
  std::vector<uint16_t> listed;
  for (const std::string& w : words) {
    PackedMove move = 0;
    if (FindSetUpMove(s, w, &move)) {
      listed.push_back(move);
    } else if (s.setUp.chess960) {
      Tell("searchmoves: " + w + " is no legal move here, ignored");
    } else {
      Tell("searchmoves: " + w + " is no legal move the search can make here, ignored");
    }
  }
  if (!words.empty() && listed.empty() && !s.setUp.chess960) {
    Tell("searchmoves: no move left, every move is searched");
  }
  return listed;
}

TurnOptions SearchOptions(const Session& session, const GoLimits& go, const Budget& budget,
                          const std::vector<uint16_t>& listed) {
  const bool unlimited = go.infinite || go.ponder;
  TurnOptions options;
  options.msTiming = true;
  options.budgetMs = unlimited ? kNoLimitMs : budget.targetMs;
  options.hardMs = unlimited ? kNoLimitMs : budget.hardMs;
  options.alwaysMove = true;
  options.rootMoves = listed.empty() ? nullptr : listed.data();
  options.rootMoveCount = static_cast<int>(listed.size());
  options.mateMoves = static_cast<int>(go.mate);
  options.multiPv = static_cast<int>(session.options.multiPv);
  options.limitElo = session.options.limitStrength ? static_cast<int>(session.options.uciElo) : 0;
  options.maxNodes = go.nodes > 0 ? static_cast<uint64_t>(go.nodes) : 0;
  return options;
}

// "go perft N": each root move's count, then the total, on the position set up; nothing is
// searched and no bestmove follows.
void Perft(const EngineSession& s, const std::vector<std::string>& words) {
  int64_t depth = 0;
  if (words.size() != 3 || !ReadNumber(words[2], 1, kMaxPerftDepth, &depth)) {
    Tell("malformed go perft: it takes a depth of 1 to " + std::to_string(kMaxPerftDepth));
    return;
  }
  if (!s.setUp.hasPosition) {
    Tell("no position for perft: the last position command was refused");
    return;
  }
  uint64_t total = 0;
  for (const strong::PerftLine& line : PerftFromSetUp(s, static_cast<int>(depth))) {
    Send(line.move + ": " + std::to_string(line.nodes));
    total += line.nodes;
  }
  Send("");
  Send("Nodes searched: " + std::to_string(total));
}

// The search may not run: said, and answered with no move.
bool RefusedSearch(const EngineSession& s) {
  switch (SetUpSearchable(s)) {
    case SetUpState::NoPosition:
      Tell("no position to search: the last position command was refused");
      break;
    case SetUpState::NeedsStrong:
      Tell("the classic search plays standard chess only: Chess960 needs Search Strong");
      break;
    case SetUpState::Ready: return false;
  }
  Send("bestmove 0000");
  return true;
}

}  // namespace

void AnswerGo(EngineSession& s, Session& session, const std::vector<std::string>& words) {
  if (words.size() >= 2 && words[1] == "perft") {
    Perft(s, words);
    return;
  }
  const GoCommand cmd = ParseGo(words, s.setUp.sideToMove);
  for (const std::string& fault : cmd.faults) Tell(fault);
  if (RefusedSearch(s)) return;
  const GoLimits& go = cmd.limits;
  const Budget budget = ComputeBudget(go, session.options.moveOverhead);
  const bool chess960 = s.setUp.chess960;
  UciReporter reporter(s, session, go, budget,
                       chess960 ? s.setUp.chess960Position.side : s.setUp.sideToMove);
  bool inCheck = false;
  if (!SetUpHasLegalMove(s, &inCheck)) {
    // The side to move is mated or stalemated, and says so.
    Send(inCheck ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
    reporter.WaitForRelease();
    Send("bestmove 0000");
    return;
  }
  const std::vector<uint16_t> listed = ListedRootMoves(s, cmd.searchMoves);
  SetUpGo request;
  request.options = SearchOptions(session, go, budget, listed);
  request.depth = static_cast<int>(std::min<int64_t>(go.depth, 29));
  // The searches' contempt is the draw's score for the engine; the UCI option's sign is the
  // other way round (positive: avoid draws), as GUIs and other engines have it.
  request.contempt = static_cast<int16_t>(-session.options.contempt);
  // The book never in analysis ("go infinite", UCI_AnalyseMode), which wants a searched score.
  request.mayUseBook = session.options.ownBook && !go.infinite && !session.options.analyseMode;
  const SetUpAnswer answer = SearchSetUp(s, request, reporter);
  if (!chess960) {
    const MoveDecision& d = answer.decision;
    reporter.FinishReport(d.played ? d.move : 0, d.flags, d.score);
  }
  reporter.WaitForRelease();
  if (answer.bookMove) Tell("book move " + answer.best);
  std::string text = "bestmove " + (answer.best.empty() ? std::string("0000") : answer.best);
  if (!answer.ponder.empty()) text += " ponder " + answer.ponder;
  Send(text);
}

}  // namespace quorvane::uci
