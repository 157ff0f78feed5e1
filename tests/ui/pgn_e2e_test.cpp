// The "pgn" command end to end: console games written as PGN and read back by chess.js, an
// independent reader (tests/js/check_pgn.js; node and the pinned chess.js must be installed).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "referee.h"
#include "support/engine_run.h"

namespace quorvane::test {
namespace {

const char kInstall[] =
    "install node (apt-get install nodejs npm), then chess.js: npm ci --prefix tests/js "
    "in the source tree";

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the reader on a PGN file of a run. It must accept the file, agree with every move's
// notation and meet the expectations (a JSON object, see check_pgn.js).
void ExpectReadable(const EngineRun& run, const std::string& name, const std::string& expect) {
  if (std::system("command -v node >/dev/null 2>&1") != 0) {
    FAIL() << "node is not installed: " << kInstall;
  }
  const std::string script = std::string(QUORVANE_SOURCE_DIR) + "/tests/js/check_pgn.js";
  const std::string cmd =
      "node " + Quote(script) + " " + Quote(run.dir + "/" + name) + " " + Quote(expect) + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  const int rc = pclose(p);
  const int status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  if (status == 3) FAIL() << out;  // chess.js missing: the script says how to install it
  EXPECT_EQ(status, 0) << name << ":\n" << out << "\n" << ReadRunFile(run, name);
}

// Force mode: the moves of both sides typed in turn, the engine silent.
std::string Typed(const std::vector<std::string>& moves) {
  std::string s = "force\n";
  for (const auto& m : moves) s += m + "\n";
  return s;
}

// Castling on both wings, captures, en passant, a promotion that takes, a check, and mate.
const std::vector<std::string> kFullGame = {
    "e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "b8c6", "f6g7", "c8d7", "g7h8q", "e7e6", "f1c4",
    "f8d6", "g1e2", "d8h4", "e1g1", "e8c8", "d2d3", "g8h6", "h8d8", "c8d8",  "a2a3", "h4h2"};
const char kFullGameMoves[] =
    "1. e4 d5 2. e5 f5 3. exf6 Nc6 4. fxg7 Bd7 5. gxh8=Q e6 6. Bc4 Bd6 7. Ne2 Qh4\n"
    "8. O-O O-O-O 9. d3 Nh6 10. Qxd8+ Kxd8 11. a3 Qxh2# 0-1\n";
const char kFullGameEnd[] = "3k4/pppb3p/2nbp2n/3p4/2B5/P2P4/1PP1NPPq/RNBQ1RK1 w -";
const char kStandardFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string MovetextOf(const std::string& pgn) {
  const size_t at = pgn.find("\n\n");
  return at == std::string::npos ? "" : pgn.substr(at + 2);
}

TEST(PgnEndToEnd, ForcedGameAndTheSameGameSavedAndLoaded) {
  const EngineRun run = RunEngine(Typed(kFullGame) +
                                  "pgn\ngame.pgn\n"
                                  "save\ngame.sav\nnew\nget\ngame.sav\n"
                                  "pgn\nloaded.pgn\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string played = ReadRunFile(run, "game.pgn");
  EXPECT_EQ(MovetextOf(played), kFullGameMoves) << played;
  ExpectReadable(run, "game.pgn",
                 R"({"plies":22,"result":"0-1","engine":"Black","startFen":null,)"
                 R"("comment":false,"finalFen":")" +
                     std::string(kFullGameEnd) + "\"}");

  // The file keeps no promotion or en passant flags; the start is found all the same.
  const std::string loaded = ReadRunFile(run, "loaded.pgn");
  EXPECT_EQ(MovetextOf(loaded), kFullGameMoves) << loaded;
  ExpectReadable(run, "loaded.pgn",
                 R"({"plies":22,"result":"0-1","comment":false,"startFen":")" +
                     std::string(kStandardFen) + "\"}");
}

TEST(PgnEndToEnd, EditedPositionWithBlackToMove) {
  // The engine takes white, so black types the first move: an en passant chance, then
  // castling on both sides from the edited position.
  const EngineRun run =
      RunEngine("edit\n# Ke1 Ra1 Rh1 Pe5 c Ke8 Ra8 Pd7 .\nwhite\n" +
                Typed({"d7d5", "e5d6", "e8c8", "e1g1"}) + "pgn\nedited.pgn\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string pgn = ReadRunFile(run, "edited.pgn");
  EXPECT_NE(pgn.find("[SetUp \"1\"]\n[FEN \"r3k3/3p4/8/4P3/8/8/8/R3K2R b KQq - 0 1\"]\n\n"
                     "1... d5 2. exd6 O-O-O 3. O-O *\n"),
            std::string::npos)
      << pgn;
  ExpectReadable(run, "edited.pgn",
                 R"({"plies":4,"result":"*","engine":"White",)"
                 R"("startFen":"r3k3/3p4/8/4P3/8/8/8/R3K2R b KQq - 0 1",)"
                 R"("finalFen":"2kr4/8/3P4/8/8/8/8/R4RK1 b -"})");
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PgnEndToEnd, LoadedGameWhoseMovesDoNotLeadToItsBoard) {
  const EngineRun first = RunEngine(Typed({"e2e4"}) + "save\nx.sav\nquit\n");
  std::vector<std::string> lines = LinesOf(ReadRunFile(first, "x.sav"));
  ASSERT_EQ(lines.size(), 69u);
  lines[4 + 12] = "257";  // the pawn back on e2, while the record still says e2e4
  lines[4 + 28] = "0";
  std::string file;
  for (const auto& l : lines) file += l + "\n";

  const EngineRun run = RunEngine("get\nx.sav\npgn\nx.pgn\nquit\n", {}, {{"x.sav", file}});
  ASSERT_EQ(run.status, 0) << run.output;
  // Only the position is left: black to move, as the file says.
  ExpectReadable(run, "x.pgn",
                 R"({"plies":0,"result":"*","comment":true,)"
                 R"("startFen":"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"})");
}

TEST(PgnEndToEnd, DefaultNameAndANameThatCannotBeCreated) {
  // No word after the prompt: the end of input gives the default name.
  const EngineRun byDefault = RunEngine(Typed({"e2e4", "e7e5"}) + "pgn\n");
  EXPECT_EQ(byDefault.status, 0);
  EXPECT_NE(byDefault.output.find("Enter file name: "), std::string::npos);
  ExpectReadable(byDefault, "chess.pgn", R"({"plies":2,"result":"*"})");

  // A directory that does not exist: no file, no message, and the game goes on.
  const EngineRun bad =
      RunEngine(Typed({"e2e4"}) + "pgn\nno/such/dir/x.pgn\ne7e5\npgn\nafter.pgn\nquit\n");
  EXPECT_EQ(bad.status, 0) << bad.output;
  EXPECT_EQ(CountOf(bad.output, "Enter file name: "), 2);
  ExpectReadable(bad, "after.pgn", R"({"plies":2,"result":"*"})");
}

TEST(PgnEndToEnd, XboardIgnoresTheWord) {
  // The line after "pgn" is the interface's next command, here a move, then save (which
  // reads its name under xboard too): both moves are in the saved game.
  const EngineRun run = RunEngine("xboard\nnew\nforce\ne2e4\npgn\ne7e5\nsave\nx.sav\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(CountOf(run.output, "Enter file name: "), 1) << "only save asks:\n" << run.output;
  EXPECT_EQ(LinesOf(ReadRunFile(run, "x.sav")).size(), 70u);
  EXPECT_EQ(ReadRunFile(run, "chess.pgn"), "");
  EXPECT_EQ(ReadRunFile(run, "e7e5"), "");
}

}  // namespace
}  // namespace quorvane::test
