// Hostile sessions against the built program: junk bytes, lines far too long, commands at
// the wrong moments, numbers out of range after the prompts, a book of malformed tokens and
// saved games cut short at every line. Every run must end normally and in time, and the game
// must still be playable afterwards: a legal move is accepted and the engine answers it.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace quorvane::test {
namespace {

constexpr int kTimeout = 60;

struct HostileCase {
  const char* name;
  std::string input;                         // the hostile part of the session
  std::string tail;                          // a legal move afterwards ("" when input ends it)
  bool tailIsWhite;                          // whose move the tail is
  std::map<std::string, std::string> files;  // besides an empty book
};

// After the hostile part: xboard mode, a quick engine (depth 1) playing the other side of
// the tail move, the tail move itself, and the end of input.
std::string Epilogue(const HostileCase& c) {
  if (c.tail.empty()) return "";
  return std::string("\nxboard\ndepth\n1\n") + (c.tailIsWhite ? "black" : "white") + "\n" + c.tail +
         "\n";
}

// The output after the epilogue's depth prompt, where the tail is answered.
std::string AfterEpilogue(const std::string& out) {
  const size_t at = out.rfind("depth= ");
  return at == std::string::npos ? std::string() : out.substr(at);
}

// The engine's answer in xboard mode; the first may follow the prompt on its line.
const std::regex& Reply() {
  static const std::regex reply("(\n|= )move [a-h][1-8][a-h][1-8](?=\n)");
  return reply;
}

void ExpectPlayable(const HostileCase& c, const EngineRun& run) {
  ASSERT_EQ(run.status, 0) << c.name << (run.status == 124 ? ": did not end in time" : "");
  if (c.tail.empty()) return;
  const std::string after = AfterEpilogue(run.output);
  EXPECT_EQ(after.find("Illegal move"), std::string::npos)
      << c.name << ": " << c.tail << " refused\n"
      << after;
  EXPECT_TRUE(std::regex_search(after, Reply())) << c.name << ": no answer to " << c.tail << "\n"
                                                 << after;
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string Bytes(const char* data, size_t size) { return std::string(data, size); }

// Bytes no terminal sends, none of them forming a move.
const char kJunk[] =
    "\0\0\0\n\x01\x02\x03\x04\n\x1b[A\x1b[B\n\x7f\x7f\n\r\n\t\n\0e2e4\n\x80\xff\xfe\n";

// A saved game of the starting position with the given header lines 3 and 4 (time control
// and clocks), the engine playing black.
std::string SavedStart(const std::string& timeControl, const std::string& clocks) {
  static const int kBack[8] = {4, 2, 3, 5, 6, 3, 2, 4};
  std::string file = "2 1 0\n0 0 0 0\n" + timeControl + "\n" + clocks + "\n";
  for (int sq = 0; sq < 64; ++sq) {
    const int rank = sq / 8;
    int code = 0;
    if (rank == 0 || rank == 7) code = 256 * kBack[sq % 8];
    if (rank == 1 || rank == 6) code = 256;
    if (code != 0) code += rank < 2 ? 1 : 2;
    file += std::to_string(code) + "\n";
  }
  return file;
}

std::vector<HostileCase> Sessions() {
  return {
      {"one line of 100000 characters", Repeat("x", 100000) + "\n", "e2e4", true, {}},
      {"long lines of blanks, and a word cut at the 255th character",
       Repeat(" ", 5000) + "\n" + Repeat(" ", 253) + "xyzzy\n" + Repeat("\t", 300) + "\n",
       "e2e4",
       true,
       {}},
      {"NUL and control bytes", Bytes(kJunk, sizeof kJunk - 1), "e2e4", true, {}},
      {"a last line without its newline, then nothing", "force\ne2e4\nbd", "", true, {}},
      {"undo and remove with no move played",
       "undo\nundo\nremove\nremove\nundo\n",
       "e2e4",
       true,
       {}},
      {"remove with one ply", "force\ne2e4\nremove\nforce\n", "e7e5", false, {}},
      {"go and hint while mated, then a take-back",
       "force\nf2f3\ne7e5\ng2g4\nd8h4\nwhite\ngo\ngo\nhint\nforce\nundo\n",
       "b8c6",
       false,
       {}},
      {"analyze, quit while analysing, then exit",
       "xboard\nanalyze\nquit\nexit\nforce\n",
       "e2e4",
       true,
       {}},
      {"edit in the middle of a game",
       "force\ne2e4\ne7e5\nedit\n#\nKe1\nRh1\nPe4\nc\nKe8\nPe5\n.\nforce\n",
       "e1g1",
       true,
       {}},
      {"edit words that place nothing, pawns on the back rank, a second king, no king at all",
       "edit\nZz9\nxx\nKi9\nk\n\xff\x01\nPa1\nPh8\nKe4\nc\nPa8\nKd4\n#\n.\n",
       "e2e4",
       true,
       {}},
      // An edited position may leave the side not to move in check: taking its king is
      // refused, typed or searched.
      {"a typed move that takes the king",
       "xboard\nedit\n#\nKe1\nQe7\nc\nKe8\n.\ne7e8\n",
       "e1d2",
       true,
       {}},
      {"the engine to move where it could take the king",
       "xboard\ndepth\n2\nedit\n#\nKe1\nQe7\nc\nKe8\n.\nwhite\ngo\nnew\n",
       "e2e4",
       true,
       {}},
      {"edit with a seventeenth piece",
       "edit\nQa3\nQb3\nQc3\nQd3\nQe3\nQf3\nQg3\nQh3\nQa4\nQa2\n.\n",
       "a2a5",
       true,
       {}},
      {"edit ended by the end of input", "edit\n#\nKe1\n", "", true, {}},
      {"depth and contempt out of range",
       "depth\n99999999999999999999\ncontempt\n-99999999999\ndepth\n-5\ndepth\nabc\ncontempt\n"
       "x\ndepth\n0\ncontempt\n9999999\n",
       "e2e4",
       true,
       {}},
      {"a prompt at the end of input", "contempt\n", "", true, {}},
      {"level with missing, huge and negative fields",
       "level\nlevel x y z\nlevel 99999999999 -99999999 99999999999\nlevel 40 5:99999 0\n"
       "level 0 -5 -5\nlevel 1 -10 0\nlevel 0 9999 9999\n",
       "e2e4",
       true,
       {}},
      {"save and get with names that cannot work",
       "get\nnosuchfile\nget\n.\nsave\n.\nsave\n" + Repeat("n", 300) + "\nget\n" +
           Repeat("n", 300) + "\nsave\n..\n",
       "e2e4",
       true,
       {}},
      {"get of files that are not games",
       "get\nempty\nget\nwords\nget\nbinary\nget\nquorvane.book\n",
       "e2e4",
       true,
       {{"empty", ""},
        {"words", "this is not a saved game\n"},
        {"binary", Bytes("\x00\x01\x02\xff\xfe\n-\n+\n", 10)}}},
      // Clocks at the ends of their range must not overflow the time arithmetic.
      {"a saved game with extreme clocks and operator time",
       "get\nhuge\nget\nbeyond\n",
       "e2e4",
       true,
       {{"huge", SavedStart("1 -32768", "1000000000 1000000000 -32768 32767")},
        {"beyond", SavedStart("1 32767", "2147483647 -2147483648 32767 -32768")}}},
      {"both: self-play to the end of the game", "depth\n1\nboth\nnew\n", "", true, {}},
      {"switch, white and black at every moment",
       "depth\n1\nswitch\nwhite\nblack\nforce\nswitch\nforce\nwhite\nforce\nblack\nnew\n",
       "e2e4",
       true,
       {}},
      {"the listing and the diagnostics at the start",
       "list\np\ndebug\nwx\ndebug\n\ntest\nhelp\nreverse\nbd\nreverse\n",
       "e2e4",
       true,
       {}},
  };
}

TEST(HostileSessionTest, EndsNormallyAndStaysPlayable) {
  for (const HostileCase& c : Sessions()) {
    SCOPED_TRACE(c.name);
    const EngineRun run = RunEngine(c.input + Epilogue(c), {}, c.files, kTimeout);
    ExpectPlayable(c, run);
  }
}

// A game in which the white king, in check on f2, could step to e2 and so repeat a position
// seen before: the repetition must not make the step into check look like a legal draw.
TEST(HostileSessionTest, NoStepIntoCheckToRepeatAPosition) {
  const std::string moves =
      "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8c6 c4d5 e6d5 f1b5 c8g4 "
      "b5c6 b7c6 h2h3 g4f3 d1f3 a8b8 g5f6 e7f6 e1c1 d8d7 f3h5 f8e8 c1b1 h7h6 d1c1 d7e6 "
      "c1c2 a7a5 h1c1 g8h8 c3a4 e6d7 c2c6 f6g5 b1a1 b8b4 b2b3 g7g6 h5f3 b4b7 c6c5 e8e4 "
      "a4c3 e4d4 c3d5 d4d2 c5a5 h8g7 c1d1 d2d1 f3d1 g5f6 a1b1 c7c6 d1f3 c6d5 a5d5 d7c6 "
      "d5f5 c6f3 f5f3 b7a7 a2a4 a7b7 b1c2 f6e5 g2g4 f7f6 a4a5 b7c7 c2d1 c7c6 b3b4 e5c3 "
      "f3f4 g7f7 d1e2 f7e6 e2d3 c6c7 a5a6 c3e5 f4e4 c7c3 d3d2 c3a3 b4b5 a3a2 d2d3 e6d5 "
      "f2f3 a2a3 d3d2 d5c5 h3h4 c5b5 g4g5 h6g5 h4g5 e5c3 d2c2 b5a6 e4e6 a6b5 g5f6 c3b4 "
      "f6f7 a3a7 e6f6 a7a3 f6e6 a3c3 c2d1 c3c7 e6f6 c7d7 d1e2 d7d2 e2f1 d2d3 f1e2 d3d2 "
      "e2f1 d2d1 f1f2 d1d2 ";
  std::string input = "xboard\nforce\n";
  for (char c : moves) input += c == ' ' ? '\n' : c;
  for (const char* depth : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("depth ") + depth);
    const EngineRun run =
        RunEngine(input + "contempt\n0\ndepth\n" + depth + "\nwhite\ngo\n", {}, {}, kTimeout);
    ASSERT_EQ(run.status, 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex("move (f2[a-h][1-8])\n")))
        << run.output;
    EXPECT_TRUE(m[1] == "f2f1" || m[1] == "f2g1" || m[1] == "f2e1" || m[1] == "f2g3") << m[1];
  }
}

// Every malformed token form the book format can meet, around lines that are sound.
std::string HostileBook() {
  std::string book;
  book += "! comment\n";
  book += "e2e4 " + Repeat("x", 150) + " e7e5\n\n";     // a token past the buffer
  book += "e2e4 e7e5 " + Repeat("e2e4", 40) + "\n\n";   // a long token that looks a move
  book += "e2 e7e5\n\n";                                // two characters
  book += "e2e4 ee4\n\n";                               // three characters
  book += "o-x e7e5\n\n";                               // three, not o-o
  book += "i9j0 e7e5\n\n";                              // letters and digits out of range
  book += "E2E4 e7e5\n\n";                              // upper case
  book += "O-O o-o-o\n\n";                              // upper-case castling
  book += "e2e4\te7e5\n\n";                             // a tab inside a token
  book += Bytes("e2e4 \0\0\0\0 e7e5\n\n", 17);          // NUL bytes
  book += "e1e8 e8e1\n\n";                              // moves no position offers
  book += Repeat("g1f3 g8f6 f3g1 f6g8 ", 30) + "\n\n";  // past 99 moves
  book += "d2d4 d7d5\r\nc2c4 e7e6\r\n\r\n";             // carriage returns
  book += "e2e4 e7e5 g1f3 b8c6\n\n";                    // sound
  book += "e2e4 c7c5";                                  // cut off by the end of file
  return book;
}

TEST(HostileSessionTest, MalformedBookIsReadSafelyAndOnlyLegalMovesArePlayed) {
  const HostileCase c{"book", "", "e2e4", true, {{"quorvane.book", HostileBook()}}};
  const EngineRun run = RunEngine(Epilogue(c) + "g1f3\n", {}, c.files, kTimeout);
  ExpectPlayable(c, run);
  // From the book or from the search, both moves are answered.
  const std::string after = AfterEpilogue(run.output);
  EXPECT_EQ(std::distance(std::sregex_iterator(after.begin(), after.end(), Reply()),
                          std::sregex_iterator()),
            2)
      << after;
}

// A saved game cut at every line and in the middle of every line: a file without its whole
// position is refused ("Bad game file") and changes nothing; one with the position and some
// of its records loads. Either way the game goes on.
TEST(HostileSessionTest, SavedGameCutShortAnywhereIsRefusedOrLoads) {
  const EngineRun saved =
      RunEngine("xboard\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\ne1g1\nsave\ngame\nquit\n");
  ASSERT_EQ(saved.status, 0);
  const std::string game = ReadRunFile(saved, "game");
  ASSERT_FALSE(game.empty());

  std::vector<size_t> lineEnds;  // offset just past each newline
  for (size_t i = 0; i < game.size(); ++i) {
    if (game[i] == '\n') lineEnds.push_back(i + 1);
  }
  ASSERT_EQ(lineEnds.size(), 68u + 7u) << game;
  // The position is whole once the 64th square's number (line 68) is there.
  const size_t positionEnd = lineEnds[67] - 1;

  std::vector<size_t> cuts;
  size_t lineStart = 0;
  for (size_t end : lineEnds) {
    cuts.push_back(lineStart + (end - lineStart) / 2);  // in the middle of the line
    cuts.push_back(end);                                // after its newline
    lineStart = end;
  }
  for (size_t cut : cuts) {
    const bool loads = cut >= positionEnd;
    // After the save, black is to move; a refused file leaves the starting position.
    const HostileCase c{
        "cut", "get\ngame\n", loads ? "d7d6" : "e2e4", !loads, {{"game", game.substr(0, cut)}}};
    SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(game.size()) +
                 " bytes");
    const EngineRun run = RunEngine(c.input + Epilogue(c), {}, c.files, kTimeout);
    ExpectPlayable(c, run);
    EXPECT_EQ(run.output.find("Bad game file") != std::string::npos, !loads);
  }
}

}  // namespace
}  // namespace quorvane::test
