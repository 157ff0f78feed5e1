#include "uci/go.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/state.h"
#include "engine/perft.h"
#include "engine/session.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/select.h"
#include "strong/movegen.h"
#include "strong/perft.h"
#include "strong/position_key.h"
#include "uci/go_command.h"
#include "uci/io.h"
#include "uci/reporter.h"
#include "uci/session.h"

namespace quorvane::uci {

namespace {

// side's legal moves here, packed, with their flags. Found without a trace: the generation and
// the trial moves write the tree, the move-ordering memory and the piece lists' order, which
// the search reads, so those are put back and the search starts from the very state the xboard
// mode starts from.
std::vector<MoveNode> LegalMoves(Search& s, int16_t side) {
  const auto tree = std::make_unique<MoveTree>(s.tree());
  const auto memory = std::make_unique<SearchMemory>(s.memory());
  const Position pos = s.pos;
  s.TrPnt[2] = 0;
  std::vector<MoveNode> legal =
      quorvane::LegalMoves(s.pos, s.tree(), s.game(), s.memory(), side, 2);
  s.tree() = *tree;
  s.memory() = *memory;
  s.pos = pos;
  return legal;
}

// The reply as UCI writes it when it is legal for side here; "" when it is not.
std::string LegalReplyText(Search& s, uint16_t move, int16_t side) {
  if (move == 0) return "";
  for (const MoveNode& node : LegalMoves(s, side)) {
    if (PackMove(node.fromSq, node.toSq) == move) return UciMoveText(move, node.moveFlags);
  }
  return "";
}

// The root moves "searchmoves" lists, as the search takes them. A move that is not legal
// here, or a promotion to anything but a queen (the only one the search makes), is named and
// left out; when none is left, every move is searched.
std::vector<uint16_t> ListedRootMoves(Search& s, const std::vector<std::string>& words,
                                      int16_t side) {
  std::vector<uint16_t> listed;
  if (words.empty()) return listed;
  const std::vector<MoveNode> legal = LegalMoves(s, side);
  for (const std::string& w : words) {
    bool found = false;
    for (const MoveNode& node : legal) {
      const std::string text = UciMoveText(PackMove(node.fromSq, node.toSq), node.moveFlags);
      const bool queenLetterLeftOut = w.size() == 4 && text.size() == 5;
      if (Lower(w) == text || (queenLetterLeftOut && text.compare(0, 4, w) == 0)) {
        listed.push_back(PackMove(node.fromSq, node.toSq));
        found = true;
        break;
      }
    }
    if (!found) Tell("searchmoves: " + w + " is no legal move the search can make here, ignored");
  }
  if (listed.empty()) Tell("searchmoves: no move left, every move is searched");
  return listed;
}

// No legal move: the side to move is mated or stalemated, and says so.
void AnswerWithoutMove(Search& s, UciReporter& reporter, int16_t side) {
  const bool inCheck = InCheck(s.pos, side);
  Send(inCheck ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
  reporter.WaitForRelease();
  Send("bestmove 0000");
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

// Searches and returns the bestmove line. The position stays the GUI's: the move the search
// plays is taken back.
std::string SearchAndAnswer(EngineSession& s, const Session& session, UciReporter& reporter,
                            const GoLimits& go, const TurnOptions& options, bool useBook) {
  const int16_t side = session.sideToMove;
  s.computer = side;
  s.opponent = otherside[side];
  // The searches' contempt is the draw's score for the engine; the UCI option's sign is the
  // other way round (positive: avoid draws), as GUIs and other engines have it.
  s.contempt = static_cast<int16_t>(-session.options.contempt);
  s.MaxSearchDepth = static_cast<int16_t>(go.depth > 0 ? std::min<int64_t>(go.depth, 29) : 29);
  s.Sdepth = 0;

  BookLine* const book = s.Book;
  if (!useBook) s.Book = nullptr;
  const Position before = s.pos;
  const auto saved = std::make_unique<GameHistory>(s.game());

  InstallReporter(s, &reporter);
  ElapsedTime(s, kTurnBoundary);  // the turn starts now
  const MoveDecision d = SelectChosenMove(s, side, kPlayMove, options);
  reporter.FinishReport(d.played ? d.move : 0, d.flags, d.score);
  reporter.WaitForRelease();
  InstallReporter(s, nullptr);

  const std::string move = d.played ? UciMoveText(d.move, d.flags) : "0000";
  if (useBook && d.played && d.stats.nodes == 0) Tell("book move " + move);
  std::string text = "bestmove " + move;
  const std::string ponder = d.played ? LegalReplyText(s, s.hint, otherside[side]) : "";
  if (!ponder.empty()) text += " ponder " + ponder;
  s.pos = before;
  s.game() = *saved;
  if (!useBook) s.Book = book;
  return text;
}

// "go" in a Chess960 game: the strong search on the Chess960 position; castling is sent as the
// king taking its own rook. The classic search refuses it.
void GoChess960(EngineSession& s, Session& session, const GoCommand& cmd) {
  const strong::StrongPosition& p = session.chess960Position;
  if (!StrongSearchChosen(s)) {
    Tell("the classic search plays standard chess only: Chess960 needs Search Strong");
    Send("bestmove 0000");
    return;
  }
  const GoLimits& go = cmd.limits;
  const Budget budget = ComputeBudget(go, session.options.moveOverhead);
  UciReporter reporter(s, session, go, budget, p.side);
  strong::MoveList legal;
  strong::GenerateLegal(p, legal);
  if (legal.count == 0) {
    Send(p.InCheck() ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
    reporter.WaitForRelease();
    Send("bestmove 0000");
    return;
  }
  std::vector<uint16_t> listed;
  for (const std::string& w : cmd.searchMoves) {
    strong::Move m;
    if (strong::FindUciMove(p, w, &m)) {
      listed.push_back(m.Packed());
    } else {
      Tell("searchmoves: " + w + " is no legal move here, ignored");
    }
  }
  s.computer = p.side;
  s.opponent = otherside[p.side];
  s.contempt = static_cast<int16_t>(-session.options.contempt);
  s.MaxSearchDepth = static_cast<int16_t>(go.depth > 0 ? std::min<int64_t>(go.depth, 29) : 29);
  s.Sdepth = 0;
  InstallReporter(s, &reporter);
  ElapsedTime(s, kTurnBoundary);  // the turn starts now
  const strong::SearchResult r = SearchStrongRoot(s, p, SearchOptions(session, go, budget, listed));
  reporter.WaitForRelease();
  InstallReporter(s, nullptr);
  if (!r.hasMove) {
    Send("bestmove 0000");
    return;
  }
  std::string text = "bestmove " + strong::UciMove(r.best);
  const std::string reply = strong::LineText(p, r.line.data(), 2);
  const size_t second = reply.find(' ', 1);
  if (second != std::string::npos) text += " ponder" + reply.substr(second);
  Send(text);
}

// "go perft N": each root move's count, then the total, on the strong search's position set
// from the GUI's; nothing is searched and no bestmove follows.
void Perft(Search& s, const Session& session, const std::vector<std::string>& words) {
  int64_t depth = 0;
  if (words.size() != 3 || !ReadNumber(words[2], 1, kMaxPerftDepth, &depth)) {
    Tell("malformed go perft: it takes a depth of 1 to " + std::to_string(kMaxPerftDepth));
    return;
  }
  if (!session.hasPosition) {
    Tell("no position for perft: the last position command was refused");
    return;
  }
  strong::StrongPosition p;
  if (session.options.chess960) {
    p = session.chess960Position;
  } else {
    p.SetFromBoard(s.pos, session.sideToMove, strong::CastlingRights(s.pos), s.GameCnt - s.Game50);
  }
  uint64_t total = 0;
  for (const strong::PerftLine& line : strong::PerftDivide(p, static_cast<int>(depth))) {
    Send(line.move + ": " + std::to_string(line.nodes));
    total += line.nodes;
  }
  Send("");
  Send("Nodes searched: " + std::to_string(total));
}

}  // namespace

void Go(EngineSession& s, Session& session, const std::vector<std::string>& words) {
  if (words.size() >= 2 && words[1] == "perft") {
    Perft(s, session, words);
    return;
  }
  const int16_t side = session.sideToMove;
  const GoCommand cmd = ParseGo(words, side);
  for (const std::string& fault : cmd.faults) Tell(fault);
  if (!session.hasPosition) {
    Tell("no position to search: the last position command was refused");
    Send("bestmove 0000");
    return;
  }
  if (session.options.chess960) {
    GoChess960(s, session, cmd);
    return;
  }
  const GoLimits& go = cmd.limits;
  const Budget budget = ComputeBudget(go, session.options.moveOverhead);
  UciReporter reporter(s, session, go, budget, side);
  if (LegalMoves(s, side).empty()) {
    AnswerWithoutMove(s, reporter, side);
    return;
  }
  const std::vector<uint16_t> listed = ListedRootMoves(s, cmd.searchMoves, side);
  // The book only from the start position along the moves given, not for chosen moves, and
  // never in analysis ("go infinite", UCI_AnalyseMode), which wants a searched score.
  const bool useBook = session.options.ownBook && session.fromStart && listed.empty() &&
                       !go.infinite && !session.options.analyseMode;
  Send(SearchAndAnswer(s, session, reporter, go, SearchOptions(session, go, budget, listed),
                       useBook));
}

}  // namespace quorvane::uci
