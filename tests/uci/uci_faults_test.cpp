// UCI sessions at the edges, as a GUI or a user at its console sends them: malformed limits,
// go mate and searchmoves, a missing clock, scores, refused positions, the GUI's promotion
// letter, the info lines, the options and games of any legal length. Each "go" gets exactly
// one bestmove.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/types.h"
#include "support/engine_run.h"
#include "ui/referee.h"

namespace quorvane::test {
namespace {

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// Knight moves there and back: legal for as long as one likes.
std::string Shuffle(int plies) {
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string s;
  for (int i = 0; i < plies; ++i) s += std::string(" ") + cycle[i % 4];
  return s;
}

struct SessionCase {
  const char* name;
  std::vector<std::string> send;  // after "uci"; each go's bestmove is awaited, unless the next
                                  // line is the stop or ponderhit that ends it
  std::string bestmove;           // a pattern the last bestmove's move matches
  std::vector<std::string> present{};  // patterns each matched by some output line
  std::vector<std::string> absent{};   // patterns matched by no output line
  std::string legalAfter = "-";        // moves from the start after which the bestmove is legal
  std::map<std::string, std::string> files{};
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

const char* const kNoBook = "setoption name OwnBook value false";
const char* const kAnyMove = "[a-h][1-8][a-h][1-8][qrbn]?";
// An info line with a score and no variation: never sent.
const char* const kScoreWithoutLine = "^info (?!.* pv ).*score";

std::vector<SessionCase> Cases() {
  const std::string e4 = "position startpos moves e2e4";
  const std::string mateIn1 = "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
  const std::string promo = "position fen k7/4P3/8/8/8/8/8/K7 w - - 0 1";
  const std::string refused = "position fen 8/8/8/8/8/8/8/7K w - - 0 1";
  return {
      // 1. A bad limit is named and left out; with none left the search runs until stop.
      {"DepthZero",
       {kNoBook, e4, "go depth 0", "stop"},
       kAnyMove,
       {"^info string malformed go: depth 0 ignored \\(depth takes 1 to 1000 plies\\)$"},
       {kScoreWithoutLine},
       "e2e4"},
      {"NodesZero",
       {kNoBook, e4, "go nodes 0", "stop"},
       kAnyMove,
       {"^info string malformed go: nodes 0 ignored"},
       {},
       "e2e4"},
      {"NodesNegative",
       {kNoBook, e4, "go nodes -5", "stop"},
       kAnyMove,
       {"^info string malformed go: nodes -5 ignored"},
       {},
       "e2e4"},
      {"DepthNotANumber",
       {kNoBook, e4, "go depth abc", "stop"},
       kAnyMove,
       {"^info string malformed go: depth abc ignored"},
       {},
       "e2e4"},
      {"MovetimeNotWhole",
       {kNoBook, e4, "go movetime 1e3", "stop"},
       kAnyMove,
       {"^info string malformed go: movetime 1e3 ignored"},
       {},
       "e2e4"},
      {"MovesToGoNegativeClockStays",
       {kNoBook, "position startpos", "go movestogo -1 wtime 1000 btime 1000"},
       kAnyMove,
       {"^info string malformed go: movestogo -1 ignored"},
       {},
       ""},
      {"MissingValueTakesNoKeyword",
       {kNoBook, e4, "go depth movetime 300"},
       kAnyMove,
       {"^info string malformed go: depth without a value ignored$"},
       {},
       "e2e4"},
      {"UnknownWordOtherLimitsHold",
       {kNoBook, e4, "go depth 2 foo"},
       kAnyMove,
       {"^info string malformed go: unknown word foo ignored$", "^info depth 2 "},
       {"^info depth 3 "},
       "e2e4"},
      // 2. go mate ends by itself once it has a mate that short; searchmoves is followed.
      {"MateInOne", {mateIn1, "go mate 1"}, "a1a8", {"score mate 1 .* pv a1a8"}},
      {"MateInTwo",
       {"position fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "go mate 2"},
       kAnyMove,
       {"score mate 2 "}},
      {"SearchmovesOnlyThose",
       {kNoBook, "position startpos", "go depth 3 searchmoves a2a3 h2h3"},
       "a2a3|h2h3",
       {"^info depth 3 "},
       {"^info depth .* pv (?!a2a3|h2h3)"}},
      {"SearchmovesBadOnesNamed",
       {kNoBook, "position startpos", "go depth 2 searchmoves e2e5 zz9 b1c3"},
       "b1c3",
       {"^info string searchmoves: e2e5 is no legal move", "^info string searchmoves: zz9 "}},
      {"SearchmovesNoneLegal",
       {kNoBook, "position startpos", "go depth 1 searchmoves e2e5"},
       kAnyMove,
       {"^info string searchmoves: no move left, every move is searched$"},
       {},
       ""},
      {"SearchmovesOneMoveSearchedDeep",
       {kNoBook, "position startpos", "go depth 4 searchmoves g1f3"},
       "g1f3",
       {"^info depth 4 .* pv g1f3"}},
      {"SearchmovesPromotions",
       {promo, "go depth 2 searchmoves e7e8n e7e8Q"},
       "e7e8q",
       {"^info string searchmoves: e7e8n is no legal move the search can make"}},
      // 3. A clock for the other side only: the mover has no time and moves at once.
      {"MoversClockMissing",
       {kNoBook, e4, "go wtime 1000"},
       kAnyMove,
       {"^info string go gives no clock for black, the side to move: it moves at once$",
        "^info depth 1 "},
       {},
       "e2e4"},
      {"MoversClockMissingDepthDecides",
       {kNoBook, e4, "go wtime 1000 depth 2"},
       kAnyMove,
       {"^info depth 2 "},
       {"no clock"},
       "e2e4"},
      // 4. Scores: a mate only where there is one; no move at all is said so.
      {"HighScoreIsNoMate",
       {"position fen 8/2p5/pk3p2/2p5/P1P4p/2PK1b2/4r3/8 b - - 0 45", "go depth 6"},
       kAnyMove,
       {"score cp 9[0-9]{3} "},
       {"score mate"}},
      {"Stalemated",
       {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 3"},
       "0000",
       {"^info depth 0 score cp 0$"},
       {"score mate"}},
      {"Mated",
       {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go depth 2"},
       "0000",
       {"^info depth 0 score mate 0$"}},
      {"MatedAndPonderingWaitsForPonderhit",
       {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go ponder wtime 100 btime 100",
        "ponderhit"},
       "0000",
       {"^info depth 0 score mate 0$"}},
      // 5. Castling rights the placement cannot have are dropped; any other refusal leaves no
      // position until a valid one.
      {"ImpossibleCastlingDropped",
       {"position fen r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "go depth 1"},
       kAnyMove,
       {"^info string castling rights k dropped: their king or rook is not at home$"},
       {"illegal move", "no position"}},
      {"RefusedFenLeavesNoPosition",
       {kNoBook, e4, refused, "go depth 1"},
       "0000",
       {"^info string bad FEN \\(.*\\); no position until the next valid one$",
        "^info string no position to search"},
       {"^info depth"}},
      {"NoPositionAnswersAtOnceEvenInfinite", {refused, "go infinite"}, "0000"},
      {"IllegalMoveLeavesNoPosition",
       {kNoBook, "position startpos moves e2e4 e2e4", "go depth 1"},
       "0000",
       {"^info string illegal move e2e4; no position until the next valid one$"}},
      {"ValidPositionAfterARefusal",
       {kNoBook, refused, e4, "go depth 1"},
       kAnyMove,
       {},
       {"no position to search"},
       "e2e4"},
      // 6. The GUI's upper-case promotion letter.
      {"UpperCasePromotionLetter",
       {promo + " moves e7e8N a8b8", "go depth 1"},
       kAnyMove,
       {},
       {"info string"}},
      // 7. The info lines.
      {"IterationLines",
       {kNoBook, "position startpos", "go depth 4"},
       kAnyMove,
       {"^info depth 4 seldepth [0-9]+ score cp -?[0-9]+ nodes [0-9]+ nps [0-9]+ hashfull "
        "[0-9]+ time [0-9]+ pv( [a-h][1-8][a-h][1-8])+$"},
       {kScoreWithoutLine},
       ""},
      {"CurrentMoveInALongSearch",
       {kNoBook, "position startpos", "go movetime 1500"},
       kAnyMove,
       {"^info depth [0-9]+ currmove [a-h][1-8][a-h][1-8] currmovenumber [0-9]+$"},
       {},
       ""},
      {"BookMoveAnnounced",
       {"position startpos", "go depth 3"},
       "e2e4",
       {"^info string book move e2e4$"},
       {"^info depth"},
       "",
       {{"quorvane.book", "e2e4 e7e5\n\n"}}},
      // 8. Options.
      {"HashAndClearHash",
       {kNoBook, "setoption name Hash value 16", "setoption name Clear Hash",
        "setoption name Hash value 40000", "position startpos", "go depth 2"},
       kAnyMove,
       {"^info string bad value for Hash: 40000$"},
       {"no memory"},
       ""},
      // 10. Games of any legal length; past the record, no position.
      {"LongerThanTheOldRecord",
       {kNoBook, "position startpos moves" + Shuffle(2001), "go depth 1"},
       kAnyMove,
       {},
       {"info string"},
       Shuffle(2001)},
      {"AsLongAsTheRecord",
       {kNoBook, "position startpos moves" + Shuffle(kMaxGamePlies), "go depth 1"},
       kAnyMove,
       {},
       {"info string"},
       Shuffle(kMaxGamePlies)},
      {"LongerThanTheRecord",
       {kNoBook, "position startpos moves" + Shuffle(kMaxGamePlies + 1), "go depth 1"},
       "0000",
       {"^info string game record full at move g1f3; no position until the next valid one$"}},
  };
}

struct Transcript {
  std::vector<std::string> lines;  // everything after the handshake
  int goes = 0;
  int bestmoves = 0;
  std::string lastMove;
};

Transcript RunSession(const SessionCase& c) {
  Transcript t;
  EngineProcess e({}, c.files);
  if (!e.started()) return t;
  e.Send("uci");
  if (!e.WaitFor("uciok\n")) return t;
  const size_t start = e.output().size();
  for (size_t i = 0; i < c.send.size(); ++i) {
    const std::string& line = c.send[i];
    e.Send(line);
    const bool go = StartsWith(line, "go");
    t.goes += go;
    const bool released =
        i + 1 < c.send.size() && (c.send[i + 1] == "stop" || c.send[i + 1] == "ponderhit");
    if ((go && !released) || line == "stop" || line == "ponderhit") {
      std::string rest;
      if (!e.WaitFor("bestmove ", 60) || !e.NextLine(&rest)) return t;
      t.lastMove = rest.substr(0, rest.find(' '));
    }
  }
  // Anything still on its way comes before the answer to isready.
  e.Send("isready");
  e.WaitFor("readyok\n");
  e.Send("quit");
  e.Wait();
  std::istringstream in(e.output().substr(start));
  for (std::string l; std::getline(in, l);) {
    t.lines.push_back(l);
    t.bestmoves += StartsWith(l, "bestmove ");
  }
  return t;
}

bool AnyMatch(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex re(pattern);
  for (const std::string& l : lines) {
    if (std::regex_search(l, re)) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l.size() > 300 ? l.substr(0, 300) + "...\n" : l + "\n";
  return s;
}

class UciSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(UciSessionTest, AnswersAsExpected) {
  const SessionCase& c = GetParam();
  const Transcript t = RunSession(c);
  const std::string shown = Joined(t.lines);
  EXPECT_EQ(t.bestmoves, t.goes) << "exactly one bestmove per go\n" << shown;
  EXPECT_TRUE(std::regex_match(t.lastMove, std::regex(c.bestmove))) << t.lastMove << "\n" << shown;
  for (const std::string& p : c.present) EXPECT_TRUE(AnyMatch(t.lines, p)) << p << "\n" << shown;
  for (const std::string& p : c.absent) EXPECT_FALSE(AnyMatch(t.lines, p)) << p << "\n" << shown;
  if (c.legalAfter != "-") {
    Referee ref;
    std::istringstream in(c.legalAfter);
    for (std::string m; in >> m;) ASSERT_TRUE(ref.Play(m)) << m;
    EXPECT_TRUE(ref.Play(t.lastMove)) << t.lastMove << " is no legal move there";
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, UciSessionTest, ::testing::ValuesIn(Cases()),
                         [&](const auto& testInfo) { return std::string(testInfo.param.name); });

// The same sessions with the strong search: the protocol is the front end's, whichever search
// plays. Its scores are its own: it holds positional scores short of the mate range, so the
// case of a high score that is no mate does not arise.
std::vector<SessionCase> StrongCases() {
  std::vector<SessionCase> cases;
  for (SessionCase c : Cases()) {
    if (std::string(c.name) == "HighScoreIsNoMate") continue;
    c.send.insert(c.send.begin(), "setoption name Search value Strong");
    cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(StrongSessions, UciSessionTest, ::testing::ValuesIn(StrongCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The variation of the last info line before the bestmove, and that move.
void LastReport(const std::string& out, std::string* pv, std::string* best) {
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    if (StartsWith(l, "info depth ") && l.find(" pv ") != std::string::npos) {
      *pv = l.substr(l.find(" pv ") + 4);
    }
    if (StartsWith(l, "bestmove ")) {
      *best = l.substr(9, l.find(' ', 9) - 9);
      return;
    }
  }
}

TEST(UciReportTest, AStoppedSearchEndsWithTheBestLineFound) {
  // Stopped by the GUI and by a node limit, both in the middle of an iteration; by either search.
  for (const std::string search : {"Classic", "Strong"}) {
    for (const std::string go : {"go infinite", "go nodes 3000", "go nodes 150000"}) {
      EngineProcess e;
      ASSERT_TRUE(e.started());
      e.Send("uci");
      e.Send("setoption name Search value " + search);
      e.Send(kNoBook);
      e.Send("position startpos moves e2e4 c7c5 g1f3");
      e.Send(go);
      if (go == "go infinite") {
        ASSERT_TRUE(e.WaitFor("info depth 5 "));
        e.Send("stop");
      }
      ASSERT_TRUE(e.WaitFor("bestmove ")) << go;
      std::string rest;
      ASSERT_TRUE(e.NextLine(&rest));
      std::string pv, best;
      LastReport(e.output(), &pv, &best);
      EXPECT_TRUE(StartsWith(pv + " ", best + " ")) << go << ": " << pv << " / " << best << "\n"
                                                    << e.output();
      e.Send("quit");
      EXPECT_EQ(e.Wait(), 0);
    }
  }
}

TEST(UciReportTest, TimeAndSpeedRunOnThroughPonderhit) {
  for (const std::string search : {"Classic", "Strong"}) {
    EngineProcess e;
    ASSERT_TRUE(e.started());
    e.Send("uci");
    e.Send("setoption name Search value " + search);
    e.Send(kNoBook);
    e.Send("position startpos moves d2d4 d7d5");
    e.Send("go ponder wtime 4000 btime 4000");
    ASSERT_TRUE(e.WaitFor("info depth 4 "));
    e.Send("ponderhit");
    ASSERT_TRUE(e.WaitFor("bestmove "));
    // Every report's time goes on from go ponder: never back, whatever ponderhit did to the clock.
    std::istringstream in(e.output());
    const std::regex timed("^info depth .* nodes ([0-9]+) nps ([0-9]+) .*time ([0-9]+) ");
    long last = -1;
    int reports = 0;
    for (std::string l; std::getline(in, l);) {
      std::smatch m;
      if (!std::regex_search(l, m, timed)) continue;
      const long nodes = std::stol(m[1]), nps = std::stol(m[2]), ms = std::stol(m[3]);
      EXPECT_GE(ms, last) << l;
      if (ms > 0) {
        EXPECT_EQ(nps, nodes * 1000 / ms) << l;
      }
      last = ms;
      ++reports;
    }
    EXPECT_GT(reports, 4) << search;
    e.Send("quit");
    EXPECT_EQ(e.Wait(), 0);
  }
}

}  // namespace
}  // namespace quorvane::test
