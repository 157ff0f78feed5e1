// What analysis GUIs ask of the strong search beyond a move: the chances of its scores
// (UCI_ShowWDL), several best lines (MultiPV), a weaker player (UCI_LimitStrength, UCI_Elo),
// and the options the classic search has no use for named and left alone.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/gamemove.h"
#include "board/movetext.h"
#include "search/engine.h"
#include "strong/strength.h"
#include "support/engine_run.h"
#include "support/engine_state.h"

namespace quorvane::test {
namespace {

// The script's lines one after the other, each "go" awaited to its bestmove; the output.
std::string Converse(const std::string& script) {
  EngineProcess e;
  if (!e.started()) return "not started";
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    e.Send(line);
    if (line.rfind("go", 0) == 0 && !e.WaitFor("bestmove ", 120)) return e.output() + "(none)";
  }
  e.Send("quit");
  e.Wait();
  return e.output();
}

std::vector<std::string> InfoLinesWithScore(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("info depth", 0) == 0 && l.find(" score ") != std::string::npos) {
      lines.push_back(l);
    }
  }
  return lines;
}

// Whether the coordinate moves can be played one after the other from the FEN.
bool LegalLine(const std::string& fen, const std::vector<std::string>& moves) {
  Engine e;
  FenPosition p;
  std::string fault;
  if (!ParseFen(fen, &p, &fault) || !SetFenPosition(e.s.pos, e.s.game(), p, &fault)) return false;
  int16_t side = p.sideToMove;
  for (const std::string& m : moves) {
    bool played = false;
    for (const MoveNode& node : LegalMoves(e.s, side)) {
      std::string text = CoordinateText(PackMove(node.fromSq, node.toSq)).mvstr1;
      if (node.moveFlags & MovePromote) text += 'q';
      MoveUndo undo;
      if (text == m && MakeIfLegal(e.s.pos, e.s.game(), side, node, undo)) {
        played = true;
        break;
      }
    }
    if (!played) return false;
    side = otherside[side];
  }
  return true;
}

struct PvLine {
  int depth = 0;
  int multipv = 0;
  int score = 0;  // centipawns; a mate as +-(100000 - moves), so that scores compare
  std::vector<std::string> pv;
};

// The info lines with a multipv, in order.
std::vector<PvLine> MultiPvLines(const std::string& out) {
  std::vector<PvLine> lines;
  const std::regex form(
      R"(^info depth (\d+) seldepth \d+ multipv (\d+) score (cp|mate) (-?\d+) nodes .* pv (.*)$)");
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, form)) continue;
    PvLine p;
    p.depth = std::stoi(m[1]);
    p.multipv = std::stoi(m[2]);
    const int v = std::stoi(m[4]);
    p.score = m[3] == "cp" ? v : v > 0 ? 100000 - v : -100000 - v;
    std::istringstream moves(m[5]);
    for (std::string w; moves >> w;) p.pv.push_back(w);
    lines.push_back(p);
  }
  return lines;
}

const char kStrong[] =
    "uci\nsetoption name Search value Strong\nsetoption name OwnBook value false\n";

TEST(UciAnalysisTest, ShowWdlGivesChancesAfterEveryScore) {
  struct Case {
    const char* position;
    const char* each;  // what every line's wdl must match
    const char* last;  // and the last line's score
  } cases[] = {
      {"startpos moves e2e4", R"(wdl \d+ \d+ \d+ )", "score cp "},
      {"fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "wdl 1000 0 0 ", "score mate 1 "},
      // Lost: the shallowest lines score the queen, not yet the mate.
      {"fen 7k/p7/6QK/8/8/8/8/8 b - - 0 1", "wdl 0 [0-9] 99[0-9] |wdl 0 0 1000 ", "score mate -1 "},
      {"fen 8/5k2/8/8/8/8/1Q6/4K3 w - - 0 1", "wdl 1000 0 0 ", "score cp "},
  };
  const std::regex form(
      R"(^info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+)( lowerbound| upperbound)? wdl (\d+) (\d+) (\d+) nodes )");
  for (const Case& c : cases) {
    const std::string out =
        Converse(std::string(kStrong) + "setoption name UCI_ShowWDL value true\nposition " +
                 c.position + "\ngo depth 5\n");
    const std::vector<std::string> lines = InfoLinesWithScore(out);
    ASSERT_FALSE(lines.empty()) << out;
    for (const std::string& l : lines) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(l, m, form)) << l;
      EXPECT_EQ(std::stoi(m[3]) + std::stoi(m[4]) + std::stoi(m[5]), 1000) << l;
      EXPECT_TRUE(std::regex_search(l, std::regex(c.each))) << c.position << ": " << l;
    }
    EXPECT_NE(lines.back().find(c.last), std::string::npos) << lines.back();
  }
  // Off by default, and off again when switched off.
  for (const char* extra : {"",
                            "setoption name UCI_ShowWDL value true\n"
                            "setoption name UCI_ShowWDL value false\n"}) {
    const std::string out =
        Converse(std::string(kStrong) + extra + "position startpos\ngo depth 4\n");
    ASSERT_FALSE(InfoLinesWithScore(out).empty()) << out;
    EXPECT_EQ(out.find(" wdl "), std::string::npos) << out;
  }
}

TEST(UciAnalysisTest, MultiPvLinesAreDistinctOrderedAndLegal) {
  struct Case {
    const char* fen;
    int multipv;
    const char* searchmoves;  // "" for all
    size_t lines;             // expected at every depth
  } cases[] = {
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 3, "", 3},
      {"r1bq1rk1/ppp1bppp/2n5/3pP1B1/2B5/2N5/PPPQ1PPP/R3R1K1 b - - 0 1", 4, "", 4},
      {"8/P7/8/8/8/8/5k2/K7 w - - 0 1", 3, "", 3},  // promotions in the lines
      {"7k/p7/6QK/8/8/8/8/8 b - - 0 1", 5, "", 2},  // two legal moves: two lines
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, " searchmoves e2e4 g1f3", 2},
  };
  for (const Case& c : cases) {
    const std::string out = Converse(std::string(kStrong) + "setoption name MultiPV value " +
                                     std::to_string(c.multipv) + "\nposition fen " + c.fen +
                                     "\ngo depth 6" + c.searchmoves + "\n");
    const std::vector<PvLine> lines = MultiPvLines(out);
    ASSERT_FALSE(lines.empty()) << out;
    // Each depth's lines come together, numbered from 1, each led by a move of its own, the
    // scores not rising, every line legal to its end.
    size_t at = 0;
    int depths = 0;
    while (at < lines.size()) {
      const int depth = lines[at].depth;
      std::vector<std::string> firsts;
      for (size_t k = 0; k < c.lines; ++k, ++at) {
        ASSERT_LT(at, lines.size()) << c.fen << " depth " << depth << "\n" << out;
        const PvLine& l = lines[at];
        EXPECT_EQ(l.depth, depth) << c.fen;
        EXPECT_EQ(l.multipv, static_cast<int>(k + 1)) << c.fen << " depth " << depth;
        ASSERT_FALSE(l.pv.empty());
        EXPECT_TRUE(LegalLine(c.fen, l.pv)) << c.fen << " depth " << depth << " line " << k + 1;
        for (const std::string& f : firsts) EXPECT_NE(f, l.pv[0]) << c.fen << " depth " << depth;
        firsts.push_back(l.pv[0]);
        if (k > 0) {
          EXPECT_LE(l.score, lines[at - 1].score) << c.fen << " depth " << depth;
        }
        if (*c.searchmoves) {
          EXPECT_NE(std::string(c.searchmoves).find(" " + l.pv[0]), std::string::npos) << l.pv[0];
        }
      }
      ++depths;
    }
    EXPECT_GE(depths, 4) << c.fen;
    // The move played is the first line's.
    const PvLine& best = lines[lines.size() - c.lines];
    EXPECT_NE(out.find("bestmove " + best.pv[0]), std::string::npos) << c.fen << "\n" << out;
  }
  // One line, the default, names none; a bad value is named and changes nothing.
  const std::string one = Converse(std::string(kStrong) +
                                   "setoption name MultiPV value 3\n"
                                   "setoption name MultiPV value 1\n"
                                   "setoption name MultiPV value 0\n"
                                   "setoption name MultiPV value 257\n"
                                   "setoption name MultiPV value two\n"
                                   "position startpos\ngo depth 5\n");
  EXPECT_EQ(one.find("multipv"), std::string::npos) << one;
  for (const char* bad : {"0", "257", "two"}) {
    EXPECT_NE(one.find(std::string("info string bad value for MultiPV: ") + bad +
                       " (1 to 256); MultiPV stays 1"),
              std::string::npos)
        << one;
  }
}

// The weaker player still answers every search with a legal move, keeps to a small node count,
// and shows the lines asked for, not the ones it chooses among.
TEST(UciAnalysisTest, LimitedStrengthPlaysLegalMovesOnFewNodes) {
  struct Case {
    int elo;
    int multipv;
  } cases[] = {{1350, 1}, {1800, 1}, {2200, 2}};
  const char* fens[] = {
      "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
      "r1bq1rk1/ppp1bppp/2n5/3pP1B1/2B5/2N5/PPPQ1PPP/R3R1K1 b - - 0 1",
      "8/5pkp/p5p1/8/RP6/2r3P1/5PKP/8 w - - 0 1",
  };
  for (const Case& c : cases) {
    for (const char* fen : fens) {
      const std::string out =
          Converse(std::string(kStrong) + "setoption name UCI_LimitStrength value true\n" +
                   "setoption name UCI_Elo value " + std::to_string(c.elo) + "\n" +
                   "setoption name MultiPV value " + std::to_string(c.multipv) + "\nposition fen " +
                   fen + "\ngo wtime 60000 btime 60000\n");
      const size_t at = out.rfind("bestmove ");
      ASSERT_NE(at, std::string::npos) << out;
      std::istringstream in(out.substr(at + 9));
      std::string move;
      in >> move;
      EXPECT_TRUE(LegalLine(fen, {move})) << c.elo << " " << fen << ": " << move;
      const std::vector<std::string> lines = InfoLinesWithScore(out);
      ASSERT_FALSE(lines.empty());
      // The node limit, passed by little (the first depth is always finished).
      std::smatch m;
      ASSERT_TRUE(std::regex_search(lines.back(), m, std::regex(" nodes (\\d+) ")));
      const uint64_t limit = strong::LimitForElo(c.elo).nodes;
      EXPECT_LE(std::stoull(m[1]), limit + limit / 8 + 2000) << c.elo << " " << fen;
      for (const std::string& l : lines) {
        if (c.multipv == 1) {
          EXPECT_EQ(l.find("multipv"), std::string::npos) << l;
        } else {
          EXPECT_TRUE(std::regex_search(l, std::regex(" multipv [12] "))) << l;
        }
      }
    }
  }
  const std::string bad = Converse(
      "uci\nsetoption name UCI_Elo value 1349\nsetoption name UCI_Elo value 2851\n"
      "setoption name UCI_Elo value strong\nsetoption name UCI_LimitStrength value yes\n");
  for (const char* v : {"1349", "2851", "strong"}) {
    EXPECT_NE(bad.find(std::string("info string bad value for UCI_Elo: ") + v +
                       " (1350 to 2850); UCI_Elo stays 1350"),
              std::string::npos)
        << bad;
  }
  EXPECT_NE(bad.find("info string bad value for UCI_LimitStrength: yes"), std::string::npos);
}

TEST(UciAnalysisTest, ClassicSearchNamesTheOptionsItCannotUse) {
  const std::string plain = Converse("uci\nposition startpos moves e2e4\ngo depth 4\n");
  const std::string asked = Converse(
      "uci\nsetoption name UCI_ShowWDL value true\nsetoption name MultiPV value 3\n"
      "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1500\n"
      "position startpos moves e2e4\ngo depth 4\n");
  EXPECT_NE(asked.find("info string UCI_LimitStrength applies to the strong search; the "
                       "classic search plays as it always has\n"),
            std::string::npos)
      << asked;
  EXPECT_NE(asked.find("info string UCI_ShowWDL applies to the strong search; the classic "
                       "search's lines stay as they are\n"),
            std::string::npos)
      << asked;
  EXPECT_NE(asked.find("info string MultiPV applies to the strong search; the classic search "
                       "reports its one line\n"),
            std::string::npos)
      << asked;
  // Everything else is as without it: the same lines, node for node (the times aside).
  const auto search = [](const std::string& out) {
    return std::regex_replace(out.substr(out.find("info depth")),
                              std::regex(" nps \\d+| time \\d+"), "");
  };
  EXPECT_EQ(search(asked), search(plain));
  // Switching to the classic search with the option on says so too.
  const std::string back = Converse(std::string(kStrong) +
                                    "setoption name UCI_ShowWDL value true\n"
                                    "setoption name Search value Classic\n");
  EXPECT_NE(back.find("info string UCI_ShowWDL applies to the strong search"), std::string::npos)
      << back;
  const std::string bad = Converse("uci\nsetoption name UCI_ShowWDL value maybe\n");
  EXPECT_NE(bad.find("info string bad value for UCI_ShowWDL: maybe"), std::string::npos) << bad;
}

}  // namespace
}  // namespace quorvane::test
