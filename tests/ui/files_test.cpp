// Saved games ("save"/"get") and the game listing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/state.h"
#include "files_fixture.h"
#include "search/clock.h"
#include "support/engine_run.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/commands.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/gamefile.h"
#include "ui/pgn.h"

namespace quorvane::test {
namespace {

using Files = TempDirTest;

// The inverse of Lines: each element gets its newline back, so a saved file can be split, edited
// and written out again. No lines at all give "", an empty file.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Mvboard as a load must leave it: one count per record at each square it names.
std::array<int16_t, 64> RecordCounts(Search& s) {
  // Built from the packed moves alone, so a castling stored as e1g1 counts e1 and g1 but not the
  // rook's squares. A record whose two squares are equal counts once, hence the test before the
  // second increment.
  std::array<int16_t, 64> m{};
  for (int i = 0; i <= s.GameCnt; ++i) {
    const int f = MoveFrom(s.GameList[i].packedMove), t = MoveTo(s.GameList[i].packedMove);
    m[f] += 1;
    if (t != f) m[t] += 1;
  }
  return m;
}

// A short game with a castling and a capture, its figures and the clocks all non-default.
void PlaySampleGame(Search& s) {
  // Eight plies follow, so GameCnt ends at 7 and a saved file carries eight record lines. The
  // tests below quote the squares and figures used here literally, so a change here must be
  // carried over to their expected lines.
  s.computer = ColorWhite;
  s.opponent = ColorBlack;
  PlayMove(s, ColorWhite, "e2", "e4", 30, 5, 123456, 4);
  PlayMove(s, ColorBlack, "e7", "e5");
  PlayMove(s, ColorWhite, "g1", "f3", -35, 6, 99, 3);
  PlayMove(s, ColorBlack, "b8", "c6");
  // 4000000000 does not fit a signed 32-bit integer and 65535 is the largest 16-bit unsigned
  // value, so a save or load through a narrower or signed type would change them.
  PlayMove(s, ColorWhite, "f1", "c4", 12, 4, 4000000000u, 65535);
  PlayMove(s, ColorBlack, "g8", "f6");
  PlayMove(s, ColorWhite, "e1", "g1", 20, 7, 5000, 2);
  PlayMove(s, ColorBlack, "f6", "e4");
  s.Game50 = s.GameCnt;
  s.TCflag = 1;
  s.OperatorTime = 2;
  s.TimeControl.movesLeft = {36, 37};
  // The negative clock checks that a sign survives the file. White's clock is positive and TCflag
  // is already 1, so the rule that a positive white clock selects conventional control leaves the
  // flag as it was saved.
  s.TimeControl.clockSeconds = {250, -12};
}

TEST_F(Files, SaveThenGetRestoresTheGameAndItsListing) {
  PlaySampleGame(s);
  // Confirms that the castling was really played, so that the saved state has a castled flag that
  // differs from a new game's.
  ASSERT_EQ(s.pos.castld[ColorWhite], 1);
  ASSERT_TRUE(SaveGameTo(s, "game.sav"));
  ListGame(s);
  const std::string listing = ReadFile("chess.lst");
  InitializeStats(s.pos);  // the load rebuilds the piece lists in square order
  GameState expected = CaptureGameState(s);
  // A record line has seven fields and the move flags are not among them, so a loaded record has
  // flags 0 whatever the played move had.
  for (auto& r : expected.records) r.moveFlags = 0;
  // The load derives Mvboard from the records instead of reading it, so the expected value is
  // computed the same way rather than taken from the played game.
  expected.Mvboard = RecordCounts(s);
  expected.Sdepth = 0;

  // Another game entirely, with the old records wiped.
  ResetPlayState();
  // Without this the old records would still lie in GameList, and a load that restored only
  // GameCnt would pass the comparison.
  for (auto& r : s.GameList) r = GameRecord{};
  SetPosition(s, "w: Ke2 Qd4 b: Kh8");
  // Any value but 0 will do: it shows that the load itself resets Sdepth.
  s.Sdepth = 4;
  ASSERT_TRUE(LoadGameFrom(s, "game.sav"));

  EXPECT_EQ(FirstDifference(expected, CaptureGameState(s)), "");
  ListGame(s);
  // The listing is written from the records, so equal text shows that the loaded moves and figures
  // also print as the originals did.
  EXPECT_EQ(ReadFile("chess.lst"), listing);
}

TEST_F(Files, NewGameFileHoldsTheHeaderAndOneLinePerSquare) {
  SetPosition(s, "w: Ke1 Pa2 Ra1 b: Ke8");
  ASSERT_TRUE(SaveGameTo(s, "new.sav"));
  const auto lines = Lines(ReadFile("new.sav"));
  // Four header lines and 64 square lines; a game without moves adds no record lines.
  ASSERT_EQ(lines.size(), 68u);
  // The computer's colour, the opponent's colour and the Game50 base. The file writes white as 1
  // and black as 2.
  EXPECT_EQ(lines[0], "2 1 0");
  EXPECT_EQ(lines[1], "0 0 0 0");
  EXPECT_EQ(lines[2], "0 0");
  EXPECT_EQ(lines[3], "0 0 0 0");
  // A square line is piece * 256 + colour, and 0 when empty. The white rook is 4 * 256 + 1 = 1025,
  // the white pawn 1 * 256 + 1 = 257 and the black king 6 * 256 + 2 = 1538.
  EXPECT_EQ(lines[4 + SquareOf("a1")], "1025");
  EXPECT_EQ(lines[4 + SquareOf("a2")], "257");
  EXPECT_EQ(lines[4 + SquareOf("e4")], "0");
  EXPECT_EQ(lines[4 + SquareOf("e8")], "1538");

  // Moves the game away from the file, so that the load has both a record to drop and a pawn to
  // put back.
  PlayMove(s, ColorWhite, "a2", "a4");
  ASSERT_TRUE(LoadGameFrom(s, "new.sav"));
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.pos.board[SquareOf("a2")], PiecePawn);
  EXPECT_EQ(s.pos.color[SquareOf("a4")], ColorNone);
}

TEST_F(Files, RecordLinesUseFileColourCodes) {
  PlaySampleGame(s);
  ASSERT_TRUE(SaveGameTo(s, "g.sav"));
  const auto lines = Lines(ReadFile("g.sav"));
  // 68 lines of header and board, then one line for each of the eight plies; ply i, counted from
  // 0, is at index 68 + i.
  ASSERT_EQ(lines.size(), 76u);
  // The fields are move, score, depth, nodes, time, taken piece and taken colour. The move is from
  // * 256 + to with a1 as 0, so e2e4 is 12 * 256 + 28 = 3100 and f6xe4 is 45 * 256 + 28 = 11548.
  EXPECT_EQ(lines[68], "3100 30 5 123456 4 0 0");          // e2e4, nothing taken
  EXPECT_EQ(lines[72], "1306 12 4 4000000000 65535 0 0");  // f1c4, full-width fields
  EXPECT_EQ(lines[74], "1030 20 7 5000 2 0 1");            // castling: the castling colour
  EXPECT_EQ(lines[75], "11548 0 0 0 0 1 1");               // f6xe4 took a white pawn
}

TEST_F(Files, PositiveWhiteClockSwitchesToConventionalControl) {
  ASSERT_TRUE(SaveGameTo(s, "base.sav"));
  auto lines = Lines(ReadFile("base.sav"));
  struct Case {
    std::string tcLine, clockLine;
    int16_t expected;
  } cases[] = {
      {"0 0", "300 300 40 40", 1},
      {"2 0", "1 0 40 40", 1},
      {"2 0", "0 300 40 40", 2},
      {"0 0", "-5 300 40 40", 0},
  };
  // Only white's clock, the first number of the clock line, decides. At 1 it turns a stored flag
  // of 2 into 1; at 0 or -5 the stored flag stands, even with 300 on black's clock.
  for (const auto& c : cases) {
    lines[2] = c.tcLine;
    lines[3] = c.clockLine;
    WriteFile("tc.sav", Join(lines));
    // A value that no case expects, so a load that leaves TCflag alone cannot pass.
    s.TCflag = 7;
    ASSERT_TRUE(LoadGameFrom(s, "tc.sav")) << c.tcLine << " / " << c.clockLine;
    EXPECT_EQ(s.TCflag, c.expected) << c.tcLine << " / " << c.clockLine;
  }
}

// A game in progress whose state any failed load must leave exactly as it is.
void PlayUnfinishedGame(Search& s) {
  // The position and settings differ from those in the files loaded over them, so a load that
  // stored some fields before finding the fault would show up in the snapshot comparison.
  PlayMove(s, ColorWhite, "e2", "e4");
  PlayMove(s, ColorBlack, "d7", "d5");
  PlayMove(s, ColorWhite, "e4", "d5");
  PlayMove(s, ColorBlack, "c7", "c5");  // leaves an en passant square
  s.computer = ColorWhite;
  s.opponent = ColorBlack;
  // Four plies have been played, so GameCnt is 3 as well. These settings are non-default so that a
  // reset to new-game values is noticed too.
  s.Game50 = 3;
  s.Sdepth = 3;
  s.TCflag = 1;
  s.TimeControl.movesLeft = {38, 39};
  s.TimeControl.clockSeconds = {200, 210};
}

TEST_F(Files, BadFilesChangeNothing) {
  // The valid file every case is made from: four moves from the start.
  PlayMove(s, ColorWhite, "e2", "e4");
  PlayMove(s, ColorBlack, "e7", "e5");
  PlayMove(s, ColorWhite, "g1", "f3");
  PlayMove(s, ColorBlack, "b8", "c6");
  ASSERT_TRUE(SaveGameTo(s, "good.sav"));
  const auto good = Lines(ReadFile("good.sav"));
  ASSERT_EQ(good.size(), 72u);
  const auto sq = [&](const char* name) { return 4 + SquareOf(name); };
  // The move e2e4 with its other figures zero, a valid record on its own; repeated, it makes the
  // file that is too long.
  const std::string record = "3100 0 0 0 0 0 0";

  using Edit = std::function<void(std::vector<std::string>&)>;
  // Each edit works on a fresh copy of the good lines. Square codes split as piece * 256 + colour:
  // 1793 is piece 7, colour 1, and 259 is piece 1, colour 3. Moves split likewise: 16412 is 64 *
  // 256 + 28 and 3136 is 12 * 256 + 64, each with one square past 63. Index 69 is the second
  // record, so a valid one has already been read when the fault is met.
  std::vector<std::pair<std::string, Edit>> cases = {
      {"empty file", [&](auto& l) { l.clear(); }},
      {"line 1 cut short", [&](auto& l) { l.resize(1), l[0] = "2 1"; }},
      {"header not a number", [&](auto& l) { l[0] = "2 x 0"; }},
      {"square not a number", [&](auto& l) { l[sq("e3")] = "abc"; }},
      {"piece code 7", [&](auto& l) { l[sq("e3")] = "1793"; }},
      {"colour code 3", [&](auto& l) { l[sq("e3")] = "259"; }},
      {"negative square code", [&](auto& l) { l[sq("e3")] = "-257"; }},
      {"colour without piece", [&](auto& l) { l[sq("e3")] = "1"; }},
      {"piece without colour", [&](auto& l) { l[sq("e3")] = "256"; }},
      {"second white king", [&](auto& l) { l[sq("e3")] = "1537"; }},
      {"no black king", [&](auto& l) { l[sq("e8")] = "0"; }},
      {"17 white pieces", [&](auto& l) { l[sq("e3")] = "513"; }},
      {"white pawn on rank 1", [&](auto& l) { l[sq("b1")] = "257"; }},
      {"black pawn on rank 8", [&](auto& l) { l[sq("b8")] = "258"; }},
      {"kings side by side", [&](auto& l) { l[sq("e8")] = "0", l[sq("e2")] = "1538"; }},
      {"computer code 0", [&](auto& l) { l[0] = "0 1 0"; }},
      {"computer code 3", [&](auto& l) { l[0] = "3 1 0"; }},
      {"both sides one colour", [&](auto& l) { l[0] = "1 1 0"; }},
      {"negative fifty-move base", [&](auto& l) { l[0] = "2 1 -1"; }},
      {"record from-square 64", [&](auto& l) { l[69] = "16412 0 0 0 0 0 0"; }},
      {"record to-square 64", [&](auto& l) { l[69] = "3136 0 0 0 0 0 0"; }},
      {"negative record move", [&](auto& l) { l[69] = "-1 0 0 0 0 0 0"; }},
      {"taken piece 7", [&](auto& l) { l[69] = "3100 0 0 0 0 7 2"; }},
      {"taken colour 3", [&](auto& l) { l[69] = "3100 0 0 0 0 1 3"; }},
      {"score beyond 16 bits", [&](auto& l) { l[69] = "3100 40000 0 0 0 0 0"; }},
      {"more records than a game holds",
       [&](auto& l) { l.resize(68), l.insert(l.end(), kMaxGamePlies + 1, record); }},
  };
  // A file needs its 68 lines of header and board, so any shorter prefix must be refused. The loop
  // stops at 67 because exactly 68 lines are a valid file without moves.
  for (size_t keep = 0; keep < 68; ++keep) {
    // keep is captured by value because the edits run only after this loop has ended.
    cases.push_back(
        {"cut after line " + std::to_string(keep), [keep](auto& l) { l.resize(keep); }});
  }

  for (const auto& [name, edit] : cases) {
    // Starts each case from the same game, so damage done by one bad file cannot show up as a
    // failure of the next.
    ResetPlayState();
    PlayUnfinishedGame(s);
    const GameState before = CaptureGameState(s);
    auto lines = good;
    edit(lines);
    WriteFile("bad.sav", Join(lines));
    // Both checks are needed: the load must say that it failed, and it must have checked the whole
    // file before storing anything.
    EXPECT_FALSE(LoadGameFrom(s, "bad.sav")) << name;
    EXPECT_EQ(FirstDifference(before, CaptureGameState(s)), "") << name;
  }
}

TEST_F(Files, BadFileIsReportedAtTheConsoleOnly) {
  WriteFile("bad.sav", "2 1 0\n");
  for (int mode : {0, 1}) {
    s.xboard_mode = mode;
    testing::internal::CaptureStdout();
    LoadGameFrom(s, "bad.sav");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), mode == 0 ? "Bad game file\n" : "");
  }
}

TEST_F(Files, RecordsEndAtTheFirstFieldThatIsNoNumber) {
  PlayMove(s, ColorWhite, "e2", "e4");
  PlayMove(s, ColorBlack, "e7", "e5");
  ASSERT_TRUE(SaveGameTo(s, "g.sav"));
  auto lines = Lines(ReadFile("g.sav"));

  // The valid record after the text must not be read: reading stops for good at the text and does
  // not resume on the next line.
  auto twoThenText = lines;
  twoThenText.push_back("end of game");
  twoThenText.push_back("3100 0 0 0 0 0 0");
  WriteFile("a.sav", Join(twoThenText));
  // Saving left GameCnt at 1, the value expected after the load, so it is changed first to prove
  // that the load sets it.
  s.GameCnt = -1;
  ASSERT_TRUE(LoadGameFrom(s, "a.sav"));
  EXPECT_EQ(s.GameCnt, 1);

  // The record holding the stray text still counts with the fields before it.
  auto textInRecord = lines;
  textInRecord[69] = "13348 -7 x 0 0 0 0";
  WriteFile("b.sav", Join(textInRecord));
  // Markers in the slot that the record will be loaded into. They must survive, since fields from
  // the bad one onwards are not written.
  s.GameList[1].searchDepth = 9;
  s.GameList[1].nodeCount = 77;
  ASSERT_TRUE(LoadGameFrom(s, "b.sav"));
  EXPECT_EQ(s.GameCnt, 1);
  EXPECT_EQ(s.GameList[1].gameScore, -7);
  EXPECT_EQ(s.GameList[1].searchDepth, 9);
  EXPECT_EQ(s.GameList[1].nodeCount, 77u);
}

TEST_F(Files, LastRecordCutShortKeepsWhatItsMissingFieldsHeld) {
  ASSERT_TRUE(SaveGameTo(s, "g.sav"));
  auto lines = Lines(ReadFile("g.sav"));
  lines.push_back("3100 15");
  // The initialiser follows the struct's order, where the time (4) comes well before the node
  // count (5); in the file the nodes come first. The values are distinct, so mixed-up fields would
  // show.
  s.GameList[0] = GameRecord{1, 2, 3, 4, PieceKnight, ColorBlack, 5, 0};
  WriteFile("cut.sav", Join(lines));
  ASSERT_TRUE(LoadGameFrom(s, "cut.sav"));
  ASSERT_EQ(s.GameCnt, 0);
  EXPECT_EQ(s.GameList[0].packedMove, 3100);
  EXPECT_EQ(s.GameList[0].gameScore, 15);
  EXPECT_EQ(s.GameList[0].searchDepth, 3);
  EXPECT_EQ(s.GameList[0].elapsed, 4);
  EXPECT_EQ(s.GameList[0].takenPiece, PieceKnight);
  EXPECT_EQ(s.GameList[0].takenColor, ColorBlack);
  EXPECT_EQ(s.GameList[0].nodeCount, 5u);
}

TEST_F(Files, AFullRecordFitsAndSetsMvboard) {
  SetPosition(s, "w: Kg1 Ra1 b: Kg8");
  ASSERT_TRUE(SaveGameTo(s, "g.sav"));
  auto lines = Lines(ReadFile("g.sav"));
  // Together with the line added below this makes kMaxGamePlies records, the most a load accepts;
  // one more is refused in BadFilesChangeNothing. No piece stands on e2 here: the records are not
  // matched against the board.
  lines.insert(lines.end(), kMaxGamePlies - 1, "3100 0 0 0 0 0 0");  // e2e4
  lines.push_back("2 0 0 0 0 0 0");                                  // a1c1
  WriteFile("full.sav", Join(lines));
  ASSERT_TRUE(LoadGameFrom(s, "full.sav"));
  // GameCnt is the index of the last record, not their number, so a full game ends at
  // kMaxGamePlies - 1.
  EXPECT_EQ(s.GameCnt, kMaxGamePlies - 1);
  EXPECT_EQ(s.pos.Mvboard[SquareOf("e2")], kMaxGamePlies - 1);
  EXPECT_EQ(s.pos.Mvboard[SquareOf("e4")], kMaxGamePlies - 1);
  EXPECT_EQ(s.pos.Mvboard[SquareOf("a1")], 1);
  EXPECT_EQ(s.pos.Mvboard[SquareOf("c1")], 1);
  EXPECT_EQ(s.pos.Mvboard[SquareOf("h1")], 0);
  for (int i = 0; i < kMaxGamePlies; ++i) EXPECT_EQ(s.GameList[i].moveFlags, 0);
}

TEST_F(Files, FileThatCannotBeOpenedStillReinitialisesAndRedraws) {
  PlayMove(s, ColorWhite, "e2", "e4");
  ASSERT_NE(s.pos.epsquare, -1);
  s.Sdepth = 5;
  const auto boardBefore = s.pos.board;
  s.xboard_mode = 0;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadGameFrom(s, "no/such/file"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("Bad game file"), std::string::npos);
  EXPECT_EQ(Lines(out).size(), 10u);  // the board picture: blank, eight ranks, blank
  EXPECT_EQ(s.pos.board, boardBefore);
  EXPECT_EQ(s.GameCnt, 0);
  EXPECT_EQ(s.pos.epsquare, -1);
  EXPECT_EQ(s.Sdepth, 0);
}

TEST_F(Files, SaveAndGetAskForTheFileName) {
  PlayMove(s, ColorWhite, "d2", "d4");
  FeedStdin("mine.sav\n");
  testing::internal::CaptureStdout();
  SaveGame(s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Enter file name: ");
  // 68 lines and one record for d2d4.
  EXPECT_EQ(Lines(ReadFile("mine.sav")).size(), 69u);

  FeedStdin("");  // no name at all: the default file
  testing::internal::CaptureStdout();
  SaveGame(s);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadFile("chess.000"), ReadFile("mine.sav"));

  ResetPlayState();
  // The name is read as a word: the blank line and the leading space are skipped. Only input that
  // ends without a word selects the default file.
  FeedStdin("  \n mine.sav\n");
  testing::internal::CaptureStdout();
  GetGame(s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Enter file name: ");
  EXPECT_EQ(s.GameCnt, 0);
  EXPECT_EQ(s.pos.board[SquareOf("d4")], PiecePawn);
}

// Writes beyond limit bytes fail while it lives (a full disk, as near as a test can make one).
class FileSizeLimit {
 public:
  // The limit holds for the whole process and for any regular file it writes, so keep the object's
  // scope down to the command under test. Only the soft limit is lowered; the hard limit stays,
  // which lets the destructor raise it again.
  explicit FileSizeLimit(rlim_t limit) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending us
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    // The limit goes back first: with the old signal handler restored while the low limit still
    // held, a large write could end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// The temporary files of a write that failed must not stay behind.
bool LeftoverIn(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  // A directory that cannot be opened counts as having no leftovers, so pass one that is known to
  // be readable.
  if (d == nullptr) return false;
  bool found = false;
  // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
  while (dirent* e = readdir(d))
    found = found || std::string(e->d_name).rfind(".quorvane-", 0) == 0;
  closedir(d);
  return found;
}

// save, get, pgn and list as typed (the name on the line, or asked for), in both modes: what
// they print when the file cannot be used, and what is left on the disk.
TEST_F(Files, FileFaultsAreReportedAndLoseNothing) {
  const std::string isDir = std::strerror(EISDIR), noEnt = std::strerror(ENOENT);
  const std::string full = std::strerror(ENOSPC), tooBig = std::strerror(EFBIG);
  const std::string longName(300, 'n');
  PlaySampleGame(s);
  InitializeStats(s.pos);
  ASSERT_TRUE(SaveGameTo(s, "ref.sav"));
  ASSERT_TRUE(WritePgnTo(s, "ref.pgn"));
  const std::string saved = ReadFile("ref.sav"), pgn = ReadFile("ref.pgn");
  const GameState sample = CaptureGameState(s);
  ResetPlayState();
  ASSERT_TRUE(SaveGameTo(s, "ref.sav"));
  const std::string start = ReadFile("ref.sav");
  std::remove("ref.sav");
  std::remove("ref.pgn");

  struct Case {
    bool xboard;
    const char* line;
    std::string typed;         // after the prompt ("" when none is expected)
    std::string out;           // all it prints (after the board, for a get that finds no file)
    std::string file;          // the file to look at afterwards ("" for none)
    std::string before;        // its content before ("" when it does not exist, or a directory)
    const std::string* after;  // its content afterwards (nullptr: as before)
    bool directory = false;    // file is a directory
    rlim_t limit = RLIM_INFINITY;
    bool loads = false;  // the game is replaced by the start position
  } cases[] = {
      // A directory, a missing directory, a full device.
      {false, "save .", "", "Cannot write .: " + isDir + "\n", "", "", nullptr},
      {true, "save .", "", "Error (cannot write .: " + isDir + "): save\n", "", "", nullptr},
      {false, "list", "", "Cannot write chess.lst: " + isDir + "\n", "chess.lst", "", nullptr,
       true},
      {false, "save nodir/g.sav", "", "Cannot write nodir/g.sav: " + noEnt + "\n", "", "", nullptr},
      {true, "pgn nodir/g.pgn", "", "Error (cannot write nodir/g.pgn: " + noEnt + "): pgn\n", "",
       "", nullptr},
      {false, "pgn /dev/full", "", "Cannot write /dev/full: " + full + "\n", "", "", nullptr},
      {true, "save /dev/full", "", "Error (cannot write /dev/full: " + full + "): save\n", "", "",
       nullptr},
      {false, "get nosuch.sav", "", "Cannot open nosuch.sav: " + noEnt + "\n", "", "", nullptr},
      {true, "get nosuch.sav", "", "Error (cannot open nosuch.sav: " + noEnt + "): get\n", "", "",
       nullptr},
      // The name on the line; the command alone still asks.
      {false, "save g.sav", "", "", "g.sav", "old\n", &saved},
      {true, "pgn my.pgn", "", "", "my.pgn", "", &pgn},
      {false, "pgn", "my.pgn\n", "Enter file name: ", "my.pgn", "", &pgn},
      {true, "get g.sav", "", "", "g.sav", start, nullptr, false, RLIM_INFINITY, true},
      // A typed name too long for the buffer: refused, not cut.
      {false, "save", longName + "\n", "Enter file name: File name too long\n",
       longName.substr(0, 255), "", nullptr},
      {true, "get", longName + "\n", "Enter file name: Error (file name too long): get\n", "", "",
       nullptr},
      // A write that fails half-way leaves the good file where it was.
      {false, "save good.sav", "", "Cannot write good.sav: " + tooBig + "\n", "good.sav", "good\n",
       nullptr, false, 100},
      {true, "pgn good.pgn", "", "Error (cannot write good.pgn: " + tooBig + "): pgn\n", "good.pgn",
       "good\n", nullptr, false, 100},
      {false, "list", "", "Cannot write chess.lst: " + tooBig + "\n", "chess.lst", "good\n",
       nullptr, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xboard ? "xboard: " : "console: ") + c.line);
    ResetPlayState();
    PlaySampleGame(s);
    InitializeStats(s.pos);
    s.xboard_mode = c.xboard;
    if (c.directory) {
      ASSERT_EQ(mkdir(c.file.c_str(), 0700), 0);
    }
    if (!c.before.empty()) WriteFile(c.file, c.before);
    FeedStdin(c.typed);
    const std::string line = c.line;
    testing::internal::CaptureStdout();
    {
      FileSizeLimit limit(c.limit);
      ExecuteCommand(s, line.substr(0, line.find(' ')).c_str(), c.line);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const bool redraws = !c.xboard && line.rfind("get ", 0) == 0;
    if (redraws) {
      ASSERT_GE(out.size(), c.out.size());
      EXPECT_EQ(out.substr(out.size() - c.out.size()), c.out);
    } else {
      EXPECT_EQ(out, c.out);
    }
    if (!c.file.empty() && !c.directory) {
      const std::string& expected = c.after != nullptr ? *c.after : c.before;
      EXPECT_EQ(ReadFile(c.file), expected);
      EXPECT_EQ(access(c.file.c_str(), F_OK) == 0, !expected.empty());
    }
    if (c.loads) {
      EXPECT_EQ(s.GameCnt, -1);
    } else {
      EXPECT_EQ(FirstDifference(CaptureGameState(s), sample), "");
    }
    EXPECT_FALSE(LeftoverIn("."));
    if (c.directory) rmdir(c.file.c_str());
    if (!c.file.empty()) std::remove(c.file.c_str());
  }
}

// Permissions still count: a read-only file is not replaced by a new one, and in a directory
// that takes no new file a writable file is still rewritten (in place, as it always was).
TEST_F(Files, ReadOnlyFileOrDirectoryIsRespected) {
  // Root is needed to give files away and to change user, and the checks run as another user
  // because root is not held back by permission bits.
  if (geteuid() != 0) GTEST_SKIP() << "acts as another user, so it needs root";
  constexpr uid_t kNobody = 65534;
  WriteFile("rw.sav", "old\n");
  WriteFile("ro.sav", "keep\n");
  // The directory changes owner too, since the child must be able to take away its write
  // permission.
  for (const char* name : {".", "rw.sav", "ro.sav"}) ASSERT_EQ(chown(name, kNobody, kNobody), 0);
  ASSERT_EQ(chmod("ro.sav", 0444), 0);
  // The change of user cannot be undone, so it happens in a child and the test itself stays root.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: after setuid the process no longer has the right to change it. _exit
    // ends the child without running the test program's exit handlers.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    int readOnly = 0, fresh = 0;
    // Tried while the directory is still writable, so the refusal can only come from the file's
    // own mode and not from the directory's.
    const bool refused = !SaveGameTo(s, "ro.sav", &readOnly) && readOnly == EACCES;
    const bool closed = chmod(".", 0555) == 0;
    // The order matters: the directory is closed first, then the existing file must still be saved
    // and a new name must fail with EACCES. The child's exit code carries the combined result to
    // the parent.
    const bool ok = refused && closed && SaveGameTo(s, "rw.sav") &&
                    !SaveGameTo(s, "new.sav", &fresh) && fresh == EACCES;
    _exit(ok ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_EQ(chmod(".", 0700), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The one line "old" has become a full saved game without moves, so the file really was
  // rewritten.
  EXPECT_EQ(Lines(ReadFile("rw.sav")).size(), 68u);
  EXPECT_EQ(ReadFile("ro.sav"), "keep\n");
  EXPECT_NE(access("new.sav", F_OK), 0);
  EXPECT_FALSE(LeftoverIn("."));
}

// Rewritten in place (the directory takes no new file), a file whose new text cannot be
// written whole gets its old content back, and the failure says so; a shorter new text
// leaves nothing of the old one behind.
TEST_F(Files, InPlaceRewriteThatFailsPutsTheOldFileBack) {
  if (geteuid() != 0) GTEST_SKIP() << "acts as another user, so it needs root";
  constexpr uid_t kNobody = 65534;
  const std::string oldGame = "an old game\n", oldList = "an old listing\n";
  const std::string longOld(3000, 'x');
  WriteFile("g.sav", oldGame);
  WriteFile("chess.lst", oldList);
  WriteFile("long.sav", longOld);
  for (const char* name : {".", "g.sav", "chess.lst", "long.sav"}) {
    ASSERT_EQ(chown(name, kNobody, kNobody), 0);
  }
  const char* knights[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
  for (int i = 0; i < 40; ++i) {
    PlayMove(s, i % 2 == 0 ? ColorWhite : ColorBlack, knights[i % 4][0], knights[i % 4][1]);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0 || chmod(".", 0555) != 0) _exit(2);
    int bits = 0;
    {
      FileSizeLimit limit(200);  // room for the old files, not for the new ones
      int error = 0;
      std::string note;
      if (!SaveGameTo(s, "g.sav", &error, &note) && error == EFBIG &&
          note == "the old file was put back") {
        bits |= 1;
      }
      if (!ListGame(s, &error, &note) && note == "the old file was put back") bits |= 2;
    }
    // Shorter than what it replaces: written whole, and cut to its length.
    if (SaveGameTo(s, "long.sav")) bits |= 4;
    _exit(bits == 7 ? 0 : 10 + bits);
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_EQ(chmod(".", 0700), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  EXPECT_EQ(ReadFile("g.sav"), oldGame);
  EXPECT_EQ(ReadFile("chess.lst"), oldList);
  const std::string rewritten = ReadFile("long.sav");
  EXPECT_EQ(Lines(rewritten).size(), 68u + 40u);
  EXPECT_EQ(rewritten.find('x'), std::string::npos);
  EXPECT_FALSE(LeftoverIn("."));
}

TEST_F(Files, ListingPairsThePlies) {
  // The figures after the squares are score, depth, nodes and time, the order of the listing's
  // columns.
  PlayMove(s, ColorWhite, "e2", "e4", 0, 0, 0, 3);
  PlayMove(s, ColorBlack, "e7", "e5", -35, 4, 12345, 7);
  PlayMove(s, ColorWhite, "g1", "f3", 12, 5, 999999, 11);
  ListGame(s);
  // White's ply takes the left half of a line and black's reply the right half. With three plies
  // the last line has no right half and ends after white's time.
  EXPECT_EQ(ReadFile("chess.lst"),
            "\n"
            "       score  depth  nodes  time                score  depth  nodes  time\n"
            "\n"
            " e2e4      0      0      0     3          e7e5    -35      4  12345     7\n"
            " g1f3     12      5 999999    11\n"
            "\n");
}

TEST_F(Files, TakeBackOfLoadedRecordsWorksWithoutMoveFlags) {
  // Loaded records know nothing of promotions: the queen goes back as a queen.
  SetPosition(s, "w: Ke1 Pb7 b: Kh8");
  // PlayMove takes the first generated move with these squares; the checks below rely on that
  // being the promotion to a queen.
  PlayMove(s, ColorWhite, "b7", "b8");
  ASSERT_TRUE(SaveGameTo(s, "promo.sav"));
  ASSERT_TRUE(LoadGameFrom(s, "promo.sav"));
  Undo(s);
  EXPECT_EQ(s.GameCnt, -1);
  EXPECT_EQ(s.pos.board[SquareOf("b7")], PieceQueen);
  EXPECT_EQ(s.pos.color[SquareOf("b8")], ColorNone);
  // The load counted the record once on each of its squares, and the take-back must bring both
  // counts down to 0 again.
  EXPECT_EQ(s.pos.Mvboard[SquareOf("b7")], 0);
  EXPECT_EQ(s.pos.Mvboard[SquareOf("b8")], 0);
}

TEST_F(Files, TakeBackThatWouldLoseAKingIsRefused) {
  // A record that does not fit its board: undoing e2-e4 with e4 empty would empty e2,
  // where the white king stands.
  SetPosition(s, "w: Ke2 b: Ke8");
  ASSERT_TRUE(SaveGameTo(s, "odd.sav"));
  auto lines = Lines(ReadFile("odd.sav"));
  lines.push_back("3100 0 0 0 0 0 0");
  WriteFile("odd.sav", Join(lines));
  ASSERT_TRUE(LoadGameFrom(s, "odd.sav"));
  const GameState before = CaptureGameState(s);
  s.xboard_mode = 0;
  testing::internal::CaptureStdout();
  Undo(s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Illegal position\n");
  EXPECT_EQ(FirstDifference(before, CaptureGameState(s)), "");
}

TEST(FilesEndToEnd, SaveGetAndListThroughTheCommandReader) {
  // The new between save and get clears the game, so the moves in the listing can only come from
  // the file. The file names are on lines of their own because the bare commands ask for them.
  const auto run =
      RunEngine("xboard\nforce\ne2e4\ne7e5\nsave\ngame.sav\nnew\nget\ngame.sav\nlist\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string saved = ReadRunFile(run, "game.sav");
  // 68 lines and one for each of the two moves, which also shows that the engine added no move of
  // its own.
  ASSERT_EQ(std::count(saved.begin(), saved.end(), '\n'), 70);
  // The match stops before the time field, which depends on how fast the run was; the listing
  // checks below stop there for the same reason.
  EXPECT_NE(saved.find("\n3100 0 0 0 "), std::string::npos);
  const std::string listing = ReadRunFile(run, "chess.lst");
  EXPECT_NE(listing.find(" e2e4      0      0      0"), std::string::npos) << listing;
  EXPECT_NE(listing.find("          e7e5      0      0      0"), std::string::npos) << listing;
  EXPECT_NE(run.output.find("Enter file name: "), std::string::npos);
}

TEST(FilesEndToEnd, BadGameFileAtTheConsole) {
  // The file breaks off after two of the four header lines. The prompt prints no newline, so the
  // message follows on the same line.
  const auto run = RunEngine("get\nbad.sav\nquit\n", {}, {{"bad.sav", "2 1 0\n0 0 0 0\n"}});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("Enter file name: Bad game file\n"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace quorvane::test
