// The UCI front end as a GUI drives it: the handshake, positions, every limit of "go", input
// served during a search, the FEN refusals, a whole game, long histories, and the same search
// as the xboard mode node for node.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/types.h"
#include "support/engine_run.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/referee.h"

namespace quorvane::test {
namespace {

// The lines after the handshake's "uciok" (the banner and board come before "uci").
std::vector<std::string> UciLines(const std::string& out) {
  std::vector<std::string> lines;
  const size_t at = out.find("id name ");
  std::istringstream in(at == std::string::npos ? "" : out.substr(at));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// A session as a GUI holds it: the lines one after the other, each search awaited before the
// next line (input read during a search is served at once: a "quit" sent with it would end
// it). Returns everything the engine wrote.
std::string Session(const std::string& script) {
  EngineProcess e;
  if (!e.started()) return "not started";
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    e.Send(line);
    if (StartsWith(line, "go") && line.find("infinite") == std::string::npos &&
        line.find("ponder") == std::string::npos) {
      std::string rest;
      if (!e.WaitFor("bestmove ", 120) || !e.NextLine(&rest)) return e.output() + "\n(no bestmove)";
    }
  }
  e.Send("quit");
  e.Wait();
  return e.output();
}

// Session() for a script ending in "quit", as the result of a run.
EngineRun UciRun(std::string script) {
  const std::string quit = "quit\n";
  if (script.size() >= quit.size() &&
      script.compare(script.size() - quit.size(), quit.size(), quit) == 0) {
    script.erase(script.size() - quit.size());
  }
  EngineRun run;
  run.output = Session(script);
  run.status = run.output.find("(no bestmove)") == std::string::npos ? 0 : 1;
  return run;
}

TEST(UciTest, HandshakeThenNothingButUci) {
  const std::string out =
      Session("uci\nisready\nucinewgame\nposition startpos moves e2e4\ngo depth 2\nhelp\nbd");
  const std::vector<std::string> lines = UciLines(out);
  ASSERT_GE(lines.size(), 19u) << out;
  EXPECT_EQ(lines[0], "id name Quorvane 2.03 QM");
  EXPECT_TRUE(StartsWith(lines[1], "id author "));
  EXPECT_EQ(lines[2], "option name Hash type spin default 0 min 0 max " +
                          std::to_string(sizeof(void*) >= 8 ? 32768 : 1024));
  EXPECT_EQ(lines[3], "option name Clear Hash type button");
  EXPECT_EQ(lines[4], "option name OwnBook type check default true");
  EXPECT_EQ(lines[5], "option name Ponder type check default false");
  EXPECT_EQ(lines[6], "option name Contempt type spin default 0 min -9000 max 9000");
  EXPECT_EQ(lines[7], "option name Move Overhead type spin default 30 min 0 max 5000");
  EXPECT_EQ(lines[8], "option name Search type combo default Classic var Classic var Strong");
  EXPECT_EQ(lines[9], "option name Threads type spin default 1 min 1 max 256");
  EXPECT_EQ(lines[10], "option name EvalFile type string default <built-in>");
  EXPECT_EQ(lines[11], "option name UCI_AnalyseMode type check default false");
  EXPECT_EQ(lines[12], "option name MultiPV type spin default 1 min 1 max 256");
  EXPECT_EQ(lines[13], "option name UCI_ShowWDL type check default false");
  EXPECT_EQ(lines[14], "option name UCI_Chess960 type check default false");
  EXPECT_EQ(lines[15], "option name UCI_LimitStrength type check default false");
  EXPECT_EQ(lines[16], "option name UCI_Elo type spin default 1350 min 1350 max 2850");
  EXPECT_EQ(lines[17], "uciok");
  EXPECT_EQ(lines[18], "readyok");
  // Console words are not commands here: no help, no board, no prompt.
  for (size_t i = 19; i < lines.size(); ++i) {
    EXPECT_TRUE(StartsWith(lines[i], "info ") || StartsWith(lines[i], "bestmove "))
        << "line " << i << ": " << lines[i];
  }
  EXPECT_EQ(out.find("CHESS command summary"), std::string::npos);
  // The prompt before "uci" is ended, so the handshake starts on a line of its own.
  EXPECT_NE(out.find("\nid name Quorvane 2.03 QM\n"), std::string::npos);
}

TEST(UciTest, HandshakeNamesTheSearchChosenOnTheCommandLine) {
  EngineProcess e({"--search=strong"});
  ASSERT_TRUE(e.started());
  e.Send("uci");
  ASSERT_TRUE(e.WaitFor("uciok", 30)) << e.output();
  e.Send("quit");
  e.Wait();
  EXPECT_NE(
      e.output().find("option name Search type combo default Strong var Classic var Strong\n"),
      std::string::npos)
      << e.output();
  // GUIs and match runners tell the two searches apart by the name.
  EXPECT_NE(e.output().find("\nid name Quorvane 2.03 QM Strong\n"), std::string::npos)
      << e.output();
}

TEST(UciTest, PositionsAndTheInterfacesPromotionPiece) {
  struct Case {
    const char* position;
    const char* refusal;  // text of the info string, or "" for none
  } cases[] = {
      {"position startpos moves e2e4 e7e5 g1f3", ""},
      {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 moves c7c5", ""},
      // A knight made on e8 does not check a8, so the black king may go to b8; a queen would.
      {"position fen k7/4P3/8/8/8/8/8/K7 w - - 0 1 moves e7e8n a8b8", ""},
      {"position fen k7/4P3/8/8/8/8/8/K7 w - - 0 1 moves e7e8q a8b8", "illegal move a8b8"},
      {"position fen k7/4P3/8/8/8/8/8/K7 w - - 0 1 moves e7e8 a8b8", "illegal move a8b8"},
      {"position startpos moves e2e4 e2e4 d7d5", "illegal move e2e4"},
      {"position startpos moves e2e4 zz9", "illegal move zz9"},
      {"position startpos moves e2e4 e7e5 e1g1", "illegal move e1g1"},
      {"position", "position needs startpos or fen"},
  };
  for (const Case& c : cases) {
    const EngineRun run = UciRun(std::string("uci\n") + c.position + "\ngo depth 1\nquit\n");
    const bool refused = run.output.find("info string ") != std::string::npos;
    EXPECT_EQ(refused, *c.refusal != '\0') << c.position << "\n" << run.output;
    if (*c.refusal != '\0') {
      EXPECT_NE(run.output.find(c.refusal), std::string::npos) << c.position;
    }
    EXPECT_NE(BestMove(run.output), "") << c.position;
  }
}

TEST(UciTest, FenRefusalsLeaveNoPosition) {
  const char* bad[] = {
      "8/8/8/8/8/8/8/7K w - - 0 1",    // no black king
      "k6k/8/8/8/8/8/8/7K w - - 0 1",  // two black kings
      "k7/8/8/8/8/8/8/P6K w - - 0 1",  // a pawn on the first rank
      "k7/8/8/8/8/8/Q7/K7 w - - 0 1",  // black, not to move, is in check
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",   // side
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w KQkq - 0 1",   // piece letter
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // rank too long
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",            // seven ranks
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx - 0 1",   // castling
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",  // en passant, no pawn
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",   // halfmove clock
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",         // too few fields
      "QQQQQQQQ/QQQQQQQQ/k7/8/8/8/8/K7 w - - 0 1",                  // 17 white pieces
  };
  for (const char* fen : bad) {
    // The position after 1. e4 is not kept: no move is searched for a position not sent.
    const EngineRun run = UciRun(
        "uci\nsetoption name OwnBook value false\nposition startpos "
        "moves e2e4\nposition fen " +
        std::string(fen) + "\ngo depth 1\nquit\n");
    const bool refused =
        run.output.find("info string bad FEN") != std::string::npos &&
        run.output.find("no position until the next valid one") != std::string::npos;
    EXPECT_TRUE(refused) << fen << "\n" << run.output;
    EXPECT_EQ(BestMove(run.output), "0000") << fen;
    EXPECT_EQ(run.output.find("info depth"), std::string::npos) << fen;
  }
}

TEST(UciTest, GoWithEachLimit) {
  struct Case {
    const char* go;
    int maxDepth;  // deepest report expected, 0: any
  } cases[] = {
      {"go depth 3", 3},
      {"go nodes 2000", 0},
      {"go movetime 200", 0},
      {"go wtime 3000 btime 3000 winc 100 binc 100", 0},
      {"go wtime 60000 btime 60000 movestogo 40", 0},
      {"go btime 1 wtime 1", 0},
  };
  for (const Case& c : cases) {
    const EngineRun run = UciRun(std::string("uci\nsetoption name OwnBook value false\n"
                                             "position startpos moves e2e4\n") +
                                 c.go + "\nquit\n");
    EXPECT_EQ(run.status, 0) << c.go;
    Referee ref;
    ASSERT_TRUE(ref.Play("e2e4"));
    EXPECT_TRUE(ref.Play(BestMove(run.output))) << c.go << "\n" << run.output;
    if (c.maxDepth > 0) {
      EXPECT_NE(run.output.find("info depth " + std::to_string(c.maxDepth) + " "),
                std::string::npos);
      EXPECT_EQ(run.output.find("info depth " + std::to_string(c.maxDepth + 1) + " "),
                std::string::npos);
    }
  }
  // The report: depth, score, nodes, speed, time, the variation.
  const EngineRun run =
      UciRun("uci\nsetoption name OwnBook value false\nposition startpos\ngo depth 3\nquit\n");
  const std::regex info(
      "info depth [0-9]+ seldepth [0-9]+ score (cp -?[0-9]+|mate -?[0-9]+)( lowerbound| "
      "upperbound)? nodes [0-9]+ nps [0-9]+ hashfull [0-9]+ time [0-9]+ "
      "pv( [a-h][1-8][a-h][1-8]q?)+");
  int reports = 0;
  for (const std::string& l : UciLines(run.output)) {
    if (StartsWith(l, "info depth")) {
      EXPECT_TRUE(std::regex_match(l, info)) << l;
      ++reports;
    }
  }
  EXPECT_GE(reports, 3);
}

TEST(UciTest, MateScoresInMoves) {
  // White mates in one (Ra8) and black, to move in the other, is mated in one.
  const EngineRun white =
      UciRun("uci\nposition fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 3\nquit\n");
  EXPECT_NE(white.output.find("score mate 1 "), std::string::npos) << white.output;
  EXPECT_EQ(BestMove(white.output), "a1a8");
  const EngineRun black = UciRun(
      "uci\nposition fen 6k1/1p3ppp/8/8/8/8/8/R5K1 b - - 0 1 moves b7b6\ngo depth 3\nquit\n");
  EXPECT_NE(black.output.find("score mate 1 "), std::string::npos) << black.output;
  // Both of black's moves, Ka7 and e4, run into Ra1 mate.
  const EngineRun mated =
      UciRun("uci\nposition fen k7/2K5/8/4p3/8/8/8/7R b - - 0 1\ngo depth 3\nquit\n");
  EXPECT_NE(mated.output.find("score mate -1 "), std::string::npos) << mated.output;
  // The variation stops at the mate (the search's line goes on with a move of the mated king)
  // and a promotion carries its letter, as GUIs read them.
  EXPECT_NE(mated.output.find(" pv e5e4 h1a1\n"), std::string::npos) << mated.output;
  const EngineRun promotes =
      UciRun("uci\nposition fen 8/P6k/8/8/8/8/8/K7 w - - 0 1\ngo depth 2\nquit\n");
  EXPECT_NE(promotes.output.find(" pv a7a8q "), std::string::npos) << promotes.output;
  EXPECT_EQ(BestMove(promotes.output), "a7a8q");
  // Every legal move loses to a quick mate and fails low below the first window, so the head
  // of the root list stays an illegal move: the one legal move, Kh1, is still played (seen
  // in a match, where "bestmove 0000" forfeited a lost game as an illegal move).
  const EngineRun lost = UciRun(
      "uci\nposition fen 8/8/4k3/8/8/6p1/5q2/6K1 w - - 4 88\ngo depth 1\ngo wtime 2890 "
      "btime 3720\nquit\n");
  EXPECT_EQ(BestMove(lost.output), "g1h1") << lost.output;
  EXPECT_EQ(lost.output.find("bestmove 0000"), std::string::npos) << lost.output;
  EXPECT_EQ(lost.output.find("mate -0"), std::string::npos) << lost.output;
  // No legal move at all: the null move.
  const EngineRun none =
      UciRun("uci\nposition fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1\ngo depth 2\nquit\n");
  EXPECT_EQ(BestMove(none.output), "0000") << none.output;
}

TEST(UciTest, InputIsServedDuringTheSearch) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send("uci");
  ASSERT_TRUE(e.WaitFor("uciok\n"));
  e.Send("setoption name OwnBook value false");
  e.Send("position startpos moves d2d4");
  e.Send("go infinite");
  ASSERT_TRUE(e.WaitFor("info depth 2 "));
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok\n"));
  EXPECT_EQ(e.output().find("bestmove"), std::string::npos);  // infinite: still searching
  e.Send("stop");
  ASSERT_TRUE(e.WaitFor("bestmove "));
  std::string line;
  ASSERT_TRUE(e.NextLine(&line));
  std::istringstream in(line);
  std::string best;
  in >> best;
  Referee ref;
  ASSERT_TRUE(ref.Play("d2d4"));
  EXPECT_TRUE(ref.Play(best)) << line;

  // Pondering: no bestmove until ponderhit, then one on the clock.
  e.Send("position startpos moves d2d4 " + best);
  e.Send("go ponder wtime 2000 btime 2000");
  ASSERT_TRUE(e.WaitFor("info depth 1 "));
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok\n"));
  EXPECT_EQ(e.output().find("bestmove", e.output().find(line) + line.size()), std::string::npos);
  e.Send("ponderhit");
  ASSERT_TRUE(e.WaitFor("bestmove ", 30));

  // Quit in the middle of a search ends the program.
  e.Send("go infinite");
  ASSERT_TRUE(e.WaitFor("info depth 2 "));
  e.Send("quit");
  EXPECT_EQ(e.Wait(30), 0);
}

TEST(UciTest, WholeGameAgainstARandomMover) {
  Referee ref;
  std::mt19937 rng(7);
  std::string moves;
  int plies = 0;
  std::string input = "uci\nsetoption name OwnBook value false\nucinewgame\n";
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send("uci");
  ASSERT_TRUE(e.WaitFor("uciok\n"));
  e.Send("ucinewgame");
  for (; plies < 400 && !ref.LegalMoves().empty(); ++plies) {
    std::string mv;
    if (ref.side() == ColorWhite) {
      e.Send("position startpos" + (moves.empty() ? std::string() : " moves" + moves));
      e.Send("go depth 2");
      ASSERT_TRUE(e.WaitFor("bestmove ")) << moves;
      std::string line;
      ASSERT_TRUE(e.NextLine(&line));
      mv = line.substr(0, line.find(' '));
      ASSERT_TRUE(ref.Play(mv)) << "illegal bestmove " << mv << " after" << moves;
    } else {
      mv = ref.RandomMove(rng, true);
      ASSERT_TRUE(ref.Play(mv));
    }
    moves += " " + mv;
  }
  EXPECT_TRUE(ref.LegalMoves().empty() || plies == 400) << moves;
  EXPECT_GT(plies, 10) << moves;
  std::printf("game of %d plies:%s\n", plies, moves.c_str());
  e.Send("quit");
  EXPECT_EQ(e.Wait(), 0);
}

// Knight moves there and back: legal for as long as one likes.
std::string Shuffle(int plies) {
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string s;
  for (int i = 0; i < plies; ++i) s += std::string(" ") + cycle[i % 4];
  return s;
}

TEST(UciTest, LongHistories) {
  // 600 plies play on; the repetition is the interface's to adjudicate, so a move comes.
  const EngineRun run =
      UciRun("uci\nposition startpos moves" + Shuffle(600) + "\ngo depth 2\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find("info string"), std::string::npos);
  Referee ref;
  std::istringstream in(Shuffle(600));
  for (std::string m; in >> m;) ASSERT_TRUE(ref.Play(m));
  EXPECT_TRUE(ref.Play(BestMove(run.output))) << BestMove(run.output);
  // Past what the record holds, a clear refusal, and no position is searched.
  const EngineRun full =
      UciRun("uci\nposition startpos moves" + Shuffle(kMaxGamePlies + 8) + "\ngo depth 1\nquit\n");
  EXPECT_NE(full.output.find("info string game record full"), std::string::npos);
  EXPECT_NE(BestMove(full.output), "");
}

// The report lines of a search, as (depth, bound, score, nodes, variation).
struct Report {
  int depth;
  char bound;  // '.', '+', '-' or '&'
  int score;
  long nodes;
  std::string pv;
  bool operator==(const Report& o) const {
    return depth == o.depth && score == o.score && nodes == o.nodes && pv == o.pv &&
           (bound == o.bound || (bound == '&' && o.bound == '.') ||
            (bound == '.' && o.bound == '&'));
  }
};

std::vector<Report> XboardReports(const std::string& out, std::string* move) {
  std::vector<Report> r;
  std::istringstream in(out);
  const std::regex line(" ?([0-9]+)([.+&-])  +(-?[0-9]+) +[0-9]+ +([0-9]+)   (.*)");
  for (std::string l; std::getline(in, l);) {
    // The first report follows, on its line, the prompt of "depth" (printed without newline).
    for (const std::string prompt : {"Your move is? ", "depth= "}) {
      if (StartsWith(l, prompt)) l = l.substr(prompt.size());
    }
    std::smatch m;
    if (std::regex_match(l, m, line)) {
      std::string pv = m[5];
      while (!pv.empty() && pv.back() == ' ') pv.pop_back();
      r.push_back({std::stoi(m[1]), m[2].str()[0], std::stoi(m[3]), std::stol(m[4]), pv});
    }
    if (StartsWith(l, "move ")) *move = l.substr(5);
  }
  return r;
}

std::vector<Report> UciReports(const std::string& out, std::string* move) {
  std::vector<Report> r;
  std::istringstream in(out);
  const std::regex line(
      "info depth ([0-9]+) seldepth [0-9]+ score cp (-?[0-9]+)( lowerbound| upperbound)? "
      "nodes ([0-9]+) nps [0-9]+ hashfull [0-9]+ time [0-9]+ pv (.*)");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) {
      const std::string b = m[3];
      const char bound = b == " lowerbound" ? '+' : b == " upperbound" ? '-' : '.';
      // The classic report shows 20 moves of the variation at most.
      std::istringstream pvIn(m[5].str());
      std::string pv, w;
      for (int i = 0; i < 20 && pvIn >> w; ++i) pv += (pv.empty() ? "" : " ") + w;
      r.push_back({std::stoi(m[1]), bound, std::stoi(m[2]), std::stol(m[4]), pv});
    }
    if (StartsWith(l, "bestmove ")) *move = l.substr(9, l.find(' ', 9) - 9);
  }
  return r;
}

TEST(UciTest, SameSearchAsTheXboardMode) {
  struct Case {
    const char* moves;
    int depth;
  } cases[] = {
      {"", 4},
      {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", 4},
      {"d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7", 4},
      {"e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3", 4},
      {"g1f3 d7d5 g2g3 c8g4 f1g2 b8d7 e1g1 e7e6 d2d3 g8f6 b1d2 f8e7 h2h3 g4h5", 3},
  };
  for (const Case& c : cases) {
    std::string moves = c.moves;
    int plies = 0;
    std::istringstream count(moves);
    for (std::string w; count >> w;) ++plies;
    const char* colour = plies % 2 == 0 ? "white" : "black";
    std::string xinput = "xboard\nprotover 2\nnew\nbook\nlevel 1 999 0\nforce\n";
    std::istringstream in(moves);
    for (std::string w; in >> w;) xinput += w + "\n";
    xinput += std::string(colour) + "\ndepth\n" + std::to_string(c.depth) + "\ngo\nquit\n";
    const EngineRun xb = RunEngine(xinput);
    const EngineRun uci = UciRun("uci\nsetoption name OwnBook value false\nposition startpos" +
                                 (moves.empty() ? std::string() : " moves " + moves) +
                                 "\ngo depth " + std::to_string(c.depth) + "\nquit\n");
    std::string xmove, umove;
    const std::vector<Report> xr = XboardReports(xb.output, &xmove);
    const std::vector<Report> ur = UciReports(uci.output, &umove);
    ASSERT_FALSE(xr.empty()) << c.moves << "\n" << xb.output;
    EXPECT_TRUE(xr == ur) << c.moves << "\nxboard:\n" << xb.output << "\nuci:\n" << uci.output;
    EXPECT_EQ(xmove, umove) << c.moves;
  }
}

// The xboard editor's words that set up a FEN's placement, white's pieces first.
std::string EditWords(const std::string& fen) {
  std::string white, black;
  int rank = 7, file = 0;
  for (const char c : fen.substr(0, fen.find(' '))) {
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      const std::string square = {static_cast<char>('a' + file), static_cast<char>('1' + rank)};
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      (std::isupper(static_cast<unsigned char>(c)) ? white : black) += letter + square + "\n";
      ++file;
    }
  }
  return "edit\n#\n" + white + "c\n" + black + ".\n";
}

// A position set by "position fen" is searched as the same position set up in the xboard
// editor: the checks "go" makes first (is there a legal move, are the listed moves legal)
// leave nothing behind that the search reads. The castling rights are those the editor gives
// (king and rook on their squares), and no en passant square.
TEST(UciTest, SameSearchAsTheXboardModeAfterAFen) {
  const struct {
    const char* fen;
    int depth;
  } cases[] = {
      // In check, the queen to be taken at once: the trial captures reordered the piece lists.
      {"rnb2b2/pp2k2p/2p5/3p1p2/1P1P1B2/6P1/P1P1PP2/R2QKq2 w Q - 0 1", 4},
      {"1nb1kb1r/3pp1pp/r1p2p2/3P1n2/2p2P2/Pp2P1PP/RB6/1N2KBNR b Kk - 0 1", 3},
      {"r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1", 4},
      {"4k3/8/8/3q4/4P3/2N5/8/4K3 w - - 0 1", 4},
      {"6k1/5ppp/8/8/8/8/5PPP/3r1RK1 w - - 0 1", 4},
  };
  for (const auto& c : cases) {
    const std::string fen = c.fen;
    const bool white = fen[fen.find(' ') + 1] == 'w';
    const std::string depth = std::to_string(c.depth);
    // The editor leaves the side to move as "computer" says: "white"/"black" names it.
    const EngineRun xb =
        RunEngine("xboard\nprotover 2\nnew\nforce\n" + EditWords(fen) +
                  (white ? "white\n" : "black\n") + "depth\n" + depth + "\ngo\nquit\n");
    const EngineRun uci = UciRun("uci\nposition fen " + fen + "\ngo depth " + depth + "\nquit\n");
    std::string xmove, umove;
    const std::vector<Report> xr = XboardReports(xb.output, &xmove);
    const std::vector<Report> ur = UciReports(uci.output, &umove);
    ASSERT_FALSE(xr.empty()) << fen << "\n" << xb.output;
    EXPECT_TRUE(xr == ur) << fen << "\nxboard:\n" << xb.output << "\nuci:\n" << uci.output;
    EXPECT_EQ(xmove, umove) << fen;
  }
}

}  // namespace
}  // namespace quorvane::test
