// Chess960 in UCI: UCI_Chess960 makes "position" read Shredder-FEN and X-FEN castling and
// castling sent as the king taking its own rook; the strong search plays such games (castling
// written the same way) and perft counts them; the classic search refuses them; bad positions
// are named and leave none to search.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "strong/perft.h"
#include "strong/position.h"
#include "support/engine_run.h"

namespace quorvane::test {
namespace {

const char kHeader[] =
    "uci\nsetoption name Search value Strong\nsetoption name OwnBook value false\n"
    "setoption name UCI_Chess960 value true\n";

std::vector<std::string> Lines(const std::string& out, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind(prefix, 0) == 0) found.push_back(l);
  }
  return found;
}

std::string MoveAfter(const std::string& line, const std::string& word) {
  std::istringstream in(line.substr(line.find(word) + word.size()));
  std::string m;
  in >> m;
  return m;
}

// Both wings castle by the king taking its rook, read from the GUI and counted by perft.
TEST(UciChess960, CastlingIsTheKingTakingItsRook) {
  const EngineRun run = RunEngine(
      std::string(kHeader) +
      "position fen rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1 moves b1a1\ngo perft 1\n"
      "position fen rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1 moves b1h1 b8a8\n"
      "go perft 1\nquit\n");
  const std::string& out = run.output;
  // After white's long castling (king c1, rook d1) black may castle on both wings.
  EXPECT_NE(out.find("\nb8a8: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nb8h8: 1\n"), std::string::npos) << out;
  const std::vector<std::string> totals = Lines(out, "Nodes searched: ");
  ASSERT_EQ(totals.size(), 2u) << out;
  strong::StrongPosition p;
  std::string fault;
  ASSERT_TRUE(p.SetFen("rk5r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b ha - 1 1", true, &fault)) << fault;
  EXPECT_EQ(totals[0], "Nodes searched: " + std::to_string(strong::Perft(p, 1)));
  // X-FEN KQkq names the outermost rooks; after both castled short and long no right is left.
  ASSERT_TRUE(p.SetFen("2kr3r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - - 2 2", true, &fault)) << fault;
  EXPECT_EQ(totals[1], "Nodes searched: " + std::to_string(strong::Perft(p, 1)));
  EXPECT_EQ(out.find("info string"), std::string::npos) << out;
}

// A few moves of a game from a Chess960 start: each bestmove is legal in the position the GUI
// keeps, castling included, and is played on.
TEST(UciChess960, TheStrongSearchPlaysLegalChess960) {
  strong::StrongPosition p;
  std::string fault;
  const std::string start = "nrkbbqrn/pppppppp/8/8/8/8/PPPPPPPP/NRKBBQRN w GBgb - 0 1";
  ASSERT_TRUE(p.SetFen(start, true, &fault)) << fault;
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send(std::string(kHeader) + "isready");
  ASSERT_TRUE(e.WaitFor("readyok\n"));
  std::string moves;
  for (int ply = 0; ply < 16; ++ply) {
    e.Send("position fen " + start + (moves.empty() ? "" : " moves" + moves));
    e.Send("go depth 5");
    std::string rest;
    ASSERT_TRUE(e.WaitFor("bestmove ", 60) && e.NextLine(&rest)) << e.output();
    const std::string best = MoveAfter("bestmove " + rest, "bestmove ");
    if (best == "0000") break;
    strong::Move m;
    ASSERT_TRUE(strong::FindUciMove(p, best, &m)) << "ply " << ply << ": " << best;
    strong::Undo u;
    p.Make(m, u);
    moves += " " + best;
  }
  e.Send("quit");
  EXPECT_EQ(e.Wait(30), 0);
  EXPECT_EQ(e.output().find("info string"), std::string::npos) << e.output();
}

TEST(UciChess960, BadPositionsAndTheClassicSearchAreRefused) {
  struct Case {
    const char* script;  // after the header without UCI_Chess960
    const char* answer;  // a part of the info string
  } cases[] = {
      {"position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9\n",
       "it is a Chess960 position: set UCI_Chess960"},
      {"setoption name UCI_Chess960 value true\n"
       "position fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w Cg - 0 1\n",
       "no rook there"},
      {"setoption name UCI_Chess960 value true\n"
       "position fen rr2k3/pppppppp/8/8/8/8/PPPPPPPP/RR2K3 w Q - 0 1\n",
       "ambiguous"},
      {"setoption name UCI_Chess960 value true\nposition startpos moves e1g1\n",
       "illegal move e1g1"},
  };
  for (const Case& c : cases) {
    const EngineRun run = RunEngine(std::string("uci\nsetoption name Search value Strong\n") +
                                    c.script + "go depth 3\nquit\n");
    EXPECT_NE(run.output.find(c.answer), std::string::npos) << c.script << run.output;
    EXPECT_NE(run.output.find("bestmove 0000"), std::string::npos) << c.script << run.output;
  }
  // The classic search plays standard chess only.
  const EngineRun classic = RunEngine(
      "uci\nsetoption name UCI_Chess960 value true\nposition startpos\ngo depth 3\nquit\n");
  EXPECT_NE(classic.output.find("info string the classic search plays standard chess only"),
            std::string::npos)
      << classic.output;
  EXPECT_NE(classic.output.find("bestmove 0000"), std::string::npos) << classic.output;
  EXPECT_EQ(classic.output.find("info depth"), std::string::npos) << classic.output;
}

}  // namespace
}  // namespace quorvane::test
