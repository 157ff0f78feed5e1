// The book reader's token rules and the choice of a book move.
#include "search/book.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "search/clock.h"
#include "support/engine_state.h"
#include "support/position.h"

namespace quorvane {
namespace {

using Opening = std::vector<uint16_t>;

// "e2e4 e7e5" -> packed moves.
Opening Moves(const std::string& text) {
  // Each token must hold at least two characters, because substr throws past the end of a shorter
  // string. A castling token such as "o-o" cannot be written here, so tests that expect castling
  // give the packed value itself.
  std::istringstream in(text);
  std::string w;
  Opening out;
  while (in >> w) {
    // The from square goes in the high byte and the to square in the low byte, as the castling
    // test's constants show.
    out.push_back(PackMove(test::SquareOf(w.substr(0, 2)), test::SquareOf(w.substr(2, 2))));
  }
  return out;
}

// The book in file order (the list holds it reversed).
std::vector<Opening> BookInFileOrder(Search& s) {
  std::vector<Opening> all;
  // Zero ends a line's moves. It can serve as the terminator because, packed, it would be a move
  // from square 0 to square 0, which no real move is.
  for (const BookLine* line = s.Book; line != nullptr; line = line->next) {
    Opening o;
    for (const uint16_t* m = line->moves; *m != 0; ++m) o.push_back(*m);
    all.push_back(o);
  }
  std::reverse(all.begin(), all.end());
  return all;
}

// Gives each test its own temporary directory and an engine whose book starts from what that test
// reads. The book list, the files and the directory all last until TearDown.
class BookFileTest : public ::testing::Test, protected test::Engine {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/quorvane-book-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  // The files go before the directory, since rmdir removes only an empty one. A test that wrote
  // the same name twice has its path in the list twice; the second remove simply fails and its
  // result is not looked at.
  void TearDown() override {
    FreeBook(s.book());
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
  }

  // Binary mode keeps carriage returns and line feeds exactly as the case spells them. The stream
  // is a temporary, so the file is flushed and closed by the end of that statement, before a
  // reader opens the path. Writing a name again replaces its content.
  std::string Write(const std::string& content, const std::string& name = "test.book") {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }

  std::vector<Opening> Read(const std::string& content) {
    EXPECT_TRUE(ReadBookFile(s.book(), Write(content).c_str()));
    return BookInFileOrder(s);
  }

  std::string dir_;
  std::vector<std::string> files_;
};

// The expected openings go through Moves, so they are given as plain coordinate moves even where
// the text under test has tails, comments or carriage returns.
struct FormatCase {
  const char* name;
  std::string text;
  std::vector<std::string> openings;  // expected, in file order
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes, so it must stay in the same namespace as the type.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class BookFormatTest : public BookFileTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BookFormatTest, ReadsOpenings) {
  const FormatCase& c = GetParam();
  std::vector<Opening> expected;
  for (const std::string& o : c.openings) expected.push_back(Moves(o));
  EXPECT_EQ(Read(c.text), expected);
}

// Behind a four-character move this makes a token of 1000 characters. The cases expect the move to
// be read from the front and the tail to be ignored.
const std::string kLong(996, 'z');

// An opening counts only once something closes it: an empty line, a line feed straight after a
// space, a comment or a one-character token. The end of the file alone does not. A single line
// feed between moves just separates them, so "e2e4 e7e5\ng1f3\n\n" is one opening of three moves.
// A tab does not separate: "e2e4\te7e5" is one token, read as e2e4.
INSTANTIATE_TEST_SUITE_P(
    Separators, BookFormatTest,
    ::testing::Values(
        FormatCase{"empty_file", "", {}},
        FormatCase{"last_opening_at_eof_is_lost", "e2e4 e7e5", {}},
        FormatCase{"last_opening_after_line_feed_is_lost", "d2d4\n\ne2e4 e7e5\n", {"d2d4"}},
        FormatCase{"empty_line_closes", "e2e4 e7e5\n\n", {"e2e4 e7e5"}},
        FormatCase{"opening_runs_over_lines", "e2e4 e7e5\ng1f3\n\n", {"e2e4 e7e5 g1f3"}},
        FormatCase{"space_before_line_feed_closes",
                   "e2e4 e7e5 \ng1f3 b8c6\n\n",
                   {"e2e4 e7e5", "g1f3 b8c6"}},
        FormatCase{"repeated_spaces", "  e2e4   e7e5 \n", {"e2e4 e7e5"}},
        FormatCase{"one_character_token_skips_rest_of_line",
                   "e2e4 x d2d4 d7d5\nc2c4\n\n",
                   {"e2e4", "c2c4"}},
        FormatCase{"comments_between_openings",
                   "! Ruy Lopez e2e4\ne2e4 e7e5 g1f3 b8c6\nf1b5 a7a6\n! Italian\n"
                   "e2e4 e7e5 g1f3 b8c6 f1c4\n\n",
                   {"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "e2e4 e7e5 g1f3 b8c6 f1c4"}},
        FormatCase{"comment_after_moves_closes", "e2e4 ! d2d4 d7d5\n\n", {"e2e4"}},
        FormatCase{"comment_token_of_any_length", "e2e4 !x\n\n!!\nd2d4\n\n", {"e2e4", "d2d4"}},
        FormatCase{"comment_lines_alone_add_nothing", "! one\n!two\n\n\n", {}},
        FormatCase{"comment_at_eof_closes", "e2e4 e7e5 ! end", {"e2e4 e7e5"}},
        FormatCase{"carriage_returns",
                   "e2e4 e7e5\r\ng1f3\r\n\r\nd2d4\r\n\r\n",
                   {"e2e4 e7e5 g1f3", "d2d4"}},
        FormatCase{"tab_is_part_of_a_token", "e2e4\te7e5 d2d4\n\n", {"e2e4 d2d4"}},
        FormatCase{"long_move_token", "d2d4 e7e5" + kLong + " g1f3\n\n", {"d2d4 e7e5 g1f3"}},
        FormatCase{"long_comment_token", "!" + std::string(999, 'c') + " e2e4\nc2c4\n\n", {"c2c4"}},
        FormatCase{"long_malformed_token",
                   "e2e4 " + std::string(1000, 'a') + " d2d4\n\nc2c4\n\n",
                   {"c2c4"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A malformed move spoils its opening only; the next one is read as usual.
INSTANTIATE_TEST_SUITE_P(
    MalformedTokens, BookFormatTest,
    ::testing::Values(
        FormatCase{"file_out_of_range", "e2e4 i7e5\ng1f3\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"rank_out_of_range", "e2e4 e7e9 g1f3\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"rank_zero", "e0e4\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"upper_case", "E2E4\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"upper_case_short_castling", "e2e4 e7e5 O-O\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"upper_case_long_castling", "e2e4 e7e5 O-O-O\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"two_characters", "e2e4 e7\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"three_characters", "e2e4 e7e\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"two_character_castling", "e2e4 o-\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"three_characters_starting_o", "e2e4 oxo\n\nd2d4\n\n", {"d2d4"}},
        FormatCase{"after_a_good_opening", "d2d4\n\ne2e4 z9z9\n\n", {"d2d4"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Squares count from a1 = 0 along the ranks, so 0x0406 is e1 (4) to g1 (6) and 0x3C3E is e8 (60)
// to g8 (62). The reader does not check legality, which is why both sides can castle twice in one
// opening.
TEST_F(BookFileTest, CastlingTokensPackForTheSideToMove) {
  // White, black, white, black: short, short, long, long; a trailing CR or a long tail is
  // harmless.
  const std::vector<Opening> want = {{0x0406, 0x3C3E, 0x0402, 0x3C3A}};
  EXPECT_EQ(Read("o-o o-o o-o-o o-o-o\n\n"), want);
  EXPECT_EQ(Read("o-o\r\no-o\r\no-o-o\r\no-o-o" + kLong + "\n\n"), want);
  // Colour follows the token's place in the opening: here castling comes second, so it must pack
  // as Black's move.
  EXPECT_EQ(Read("e2e4 o-o\n\n"), (std::vector<Opening>{{Moves("e2e4")[0], 0x3C3E}}));
}

// The four knight moves lead back to the starting position, so the cycle can repeat to any length.
// The last move kept is number 99 (i = 98, f3g1); the 31 after it are dropped without spoiling the
// opening or spilling into the next.
TEST_F(BookFileTest, KeepsTheFirst99MovesOfAnOpening) {
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string text;
  Opening first99;
  for (int i = 0; i < 130; ++i) {
    text += std::string(cycle[i % 4]) + " ";
    if (i < 99) first99.push_back(Moves(cycle[i % 4])[0]);
  }
  // The text already ends in a space, so this first line feed closes the long opening.
  text += "\nd2d4\n\n";
  const std::vector<Opening> want = {first99, Moves("d2d4")};
  EXPECT_EQ(Read(text), want);
}

// New openings go in at the head of the list. The order matters beyond this test, because the draw
// hands out its random numbers in list order.
TEST_F(BookFileTest, ListHoldsTheLastOpeningFirst) {
  Read("e2e4\n\nd2d4\n\nc2c4\n\n");
  ASSERT_NE(s.Book, nullptr);
  EXPECT_EQ(s.Book->moves[0], Moves("c2c4")[0]);
  EXPECT_EQ(s.Book->moves[1], 0);
}

// A successful read replaces the old book instead of adding to it, while a failed open must leave
// the old one usable. FreeBook has to clear the head as well, since TearDown calls it again on the
// same book.
TEST_F(BookFileTest, RereadReplacesAndMissingFileKeepsTheBook) {
  EXPECT_EQ(Read("e2e4\n\nd2d4\n\n").size(), 2u);
  EXPECT_EQ(Read("c2c4 e7e5\n\n"), (std::vector<Opening>{Moves("c2c4 e7e5")}));
  EXPECT_FALSE(ReadBookFile(s.book(), (dir_ + "/missing.book").c_str()));
  EXPECT_EQ(BookInFileOrder(s), (std::vector<Opening>{Moves("c2c4 e7e5")}));
  FreeBook(s.book());
  EXPECT_EQ(s.Book, nullptr);
}

// GetOpenings takes no path, so the test has to move into the directory that holds quorvane.book.
// The working directory belongs to the whole process, so it is put back before the result is
// compared.
TEST_F(BookFileTest, GetOpeningsReadsTheWorkingDirectory) {
  Write("g1f3 d7d5\n\n", "quorvane.book");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  GetOpenings(s.book());
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(BookInFileOrder(s), (std::vector<Opening>{Moves("g1f3 d7d5")}));
}

// --- Choosing a book move ---

// Plays coordinate moves from the current position.
void Play(Search& s, const std::string& text) {
  std::istringstream in(text);
  std::string w;
  while (in >> w) {
    const uint16_t mv = Moves(w)[0];
    // The side comes from the piece on the from square, so nothing here enforces alternate turns;
    // the text has to keep them itself.
    const int16_t side = s.pos.color[MoveFrom(mv)];
    // Ply 1's moves start at index 0, and MoveList leaves their end in TrPnt[2].
    s.TrPnt[1] = 0;
    MoveList(s.pos, s.tree(), s.memory(), side, 1);
    bool found = false;
    for (int i = s.TrPnt[1]; i < s.TrPnt[2] && !found; ++i) {
      if (PackMove(s.Tree[i].fromSq, s.Tree[i].toSq) != mv) continue;
      MoveUndo undo;
      // The undo record is dropped because the move is meant to stand. The game record it leaves
      // in GameList and GameCnt is what book lines are later matched against.
      MakeMove(s.pos, s.game(), side, s.Tree[i], undo);
      found = true;
    }
    ASSERT_TRUE(found) << w;
  }
}

// The root list as SelectMove leaves it before consulting the book.
void PrepareRoot(Search& s, int16_t side) {
  // Generates the moves for side and sorts them by falling score with a selection sort. hint and
  // timeout are cleared so that a test can tell whether PickBookMove set them.
  s.TrPnt[1] = 0;
  MoveList(s.pos, s.tree(), s.memory(), side, 1);
  for (int i = s.TrPnt[1]; i < s.TrPnt[2]; ++i) {
    int best = i;
    for (int j = i + 1; j < s.TrPnt[2]; ++j) {
      if (s.Tree[j].moveScore > s.Tree[best].moveScore) best = j;
    }
    std::swap(s.Tree[i], s.Tree[best]);
  }
  s.hint = 0;
  s.timeout = 0;
}

// Returns copies, so a list taken before PickBookMove can be compared with the one it leaves.
std::vector<MoveNode> RootList(Search& s) {
  return std::vector<MoveNode>(s.Tree.begin() + s.TrPnt[1], s.Tree.begin() + s.TrPnt[2]);
}

// Order counts: the same moves in another sequence are a difference, which is how a book move
// brought to the front would show up.
bool SameNodes(const std::vector<MoveNode>& a, const std::vector<MoveNode>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].fromSq != b[i].fromSq || a[i].toSq != b[i].toSq || a[i].moveScore != b[i].moveScore ||
        a[i].moveFlags != b[i].moveFlags) {
      return false;
    }
  }
  return true;
}

// The line the draw picks: one rand() per fitting line in list order, a strictly higher
// number wins. nullptr when every draw is 0 or nothing fits.
const BookLine* WinningLine(Search& s, int32_t seed) {
  // Repeats the draw independently of PickBookMove. It matches only if both start from the same
  // seed, so the callers put this seed in s.time0 too.
  std::srand(static_cast<unsigned>(seed));
  unsigned best = 0;
  const BookLine* won = nullptr;
  for (const BookLine* line = s.Book; line != nullptr; line = line->next) {
    bool fits = true;
    // GameCnt is the index of the last move played, -1 before the first, when the loop does not
    // run and every line fits. The zero test stops at the end of a short line. A line exactly as
    // long as the game still fits and takes part in the draw, though it has no next move.
    for (int i = 0; i <= s.GameCnt && fits; ++i) {
      fits = line->moves[i] != 0 && line->moves[i] == s.GameList[i].packedMove;
    }
    if (!fits) continue;
    const unsigned r = static_cast<unsigned>(std::rand());
    // Draws of 5, 9 and 9 would give the second line: the third only equals the best so far, and
    // equal is not enough.
    if (r > best) {
      best = r;
      won = line;
    }
  }
  return won;
}

// played holds the moves made before the book is consulted, empty for the starting position.
struct ChoiceCase {
  const char* name;
  std::string book;
  std::string played;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class BookChoiceTest : public BookFileTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Runs 60 seeds, each from a fresh game and a freshly read book. Every pick must agree with
// WinningLine, and together the picks must cover all the continuations on offer.
TEST_P(BookChoiceTest, PlaysTheDrawnLinesNextMoveAndHintsItsReply) {
  const ChoiceCase& c = GetParam();
  std::vector<uint16_t> chosen;
  for (int32_t seed = 1; seed <= 60; ++seed) {
    test::ResetEngine(s);
    Play(s, c.played);
    // With no move played GameCnt is -1, and (-1 + 1) % 2 = 0 gives White; after e2e4 it is 0, and
    // 1 % 2 = 1 gives Black.
    const int16_t side = (s.GameCnt + 1) % 2 == 0 ? ColorWhite : ColorBlack;
    ASSERT_TRUE(ReadBookFile(s.book(), Write(c.book).c_str()));
    PrepareRoot(s, side);
    // This has to come before PickBookMove, which may free the list that won points into.
    const BookLine* won = WinningLine(s, seed);
    ASSERT_NE(won, nullptr);
    const uint16_t m = won->moves[s.GameCnt + 1];
    s.time0 = seed;
    PickBookMove(s);
    ASSERT_NE(s.Book, nullptr) << "seed " << seed;
    EXPECT_EQ(static_cast<int>(s.timeout), 1);
    const MoveNode& head = s.Tree[s.TrPnt[1]];
    EXPECT_EQ(PackMove(head.fromSq, head.toSq), m) << "seed " << seed;
    EXPECT_EQ(head.moveScore, 0);
    EXPECT_EQ(s.hint, won->moves[s.GameCnt + 2]) << "seed " << seed;
    if (std::find(chosen.begin(), chosen.end(), m) == chosen.end()) chosen.push_back(m);
  }
  // Different seeds reach every continuation the fitting lines offer.
  std::vector<uint16_t> offered;
  // The book read for the last seed is still loaded, so the offers are taken from it. No zero test
  // is needed here: a played move never packs to 0, so the terminator of a short line fails the
  // comparison.
  for (const BookLine* line = s.Book; line != nullptr; line = line->next) {
    bool fits = true;
    for (int i = 0; i <= s.GameCnt && fits; ++i) fits = line->moves[i] == s.GameList[i].packedMove;
    const uint16_t m = line->moves[s.GameCnt + 1];
    if (fits && std::find(offered.begin(), offered.end(), m) == offered.end()) {
      offered.push_back(m);
    }
  }
  // One list is in the order of the draws and the other in list order, so both are sorted before
  // comparing.
  std::sort(chosen.begin(), chosen.end());
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(chosen, offered);
}

// In every case each fitting line has at least two moves left, one to play and one to hint. After
// e2e4, for example, only the two e2e4 lines draw, offering e7e5 and c7c5. The castling case
// checks that the book's o-o matches the king's move in the root list.
INSTANTIATE_TEST_SUITE_P(
    Lines, BookChoiceTest,
    ::testing::Values(ChoiceCase{"start_every_line_fits",
                                 "e2e4 c7c5 g1f3\n\nd2d4 g8f6\n\nc2c4 e7e5 b1c3\n\n"
                                 "g1f3 d7d5 g2g3\n\n",
                                 ""},
                      ChoiceCase{"only_fitting_lines_draw",
                                 "e2e4 e7e5 g1f3\n\nd2d4 d7d5 c2c4\n\nd2d4 g8f6 c2c4\n\n"
                                 "e2e4 c7c5 g1f3\n\nc2c4 e7e5\n\n",
                                 "e2e4"},
                      ChoiceCase{
                          "deeper_in_the_line",
                          "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6\n\ne2e4 e7e5 g1f3 b8c6 f1c4 f8c5\n\n"
                          "e2e4 e7e5 g1f3 g8f6 f3e5 d7d6\n\ne2e4 e7e5 f2f4 e5f4 g1f3 g7g5\n\n",
                          "e2e4 e7e5 g1f3 b8c6"},
                      ChoiceCase{"castling_move",
                                 "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 o-o g8f6\n\n"
                                 "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6\n\n",
                                 "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A finished line takes part in the draw like the others. If it wins, the whole book goes, even
// though the second line could still continue.
TEST_F(BookFileTest, FinishedLineThatWinsTheDrawDropsTheBook) {
  const std::string book = "e2e4 e7e5\n\ne2e4 e7e5 g1f3 b8c6\n\n";
  int dropped = 0, played = 0;
  for (int32_t seed = 1; seed <= 60; ++seed) {
    test::ResetEngine(s);
    Play(s, "e2e4 e7e5");
    ASSERT_TRUE(ReadBookFile(s.book(), Write(book).c_str()));
    PrepareRoot(s, ColorWhite);
    const std::vector<MoveNode> before = RootList(s);
    const BookLine* won = WinningLine(s, seed);
    ASSERT_NE(won, nullptr);
    // Two moves have been played, so index 2 is the next one; zero there means the line has ended.
    const bool finishedWins = won->moves[2] == 0;
    s.time0 = seed;
    PickBookMove(s);
    if (finishedWins) {
      ++dropped;
      EXPECT_EQ(s.Book, nullptr) << "seed " << seed;
      EXPECT_EQ(static_cast<int>(s.timeout), 0);
      EXPECT_TRUE(SameNodes(RootList(s), before));
    } else {
      ++played;
      EXPECT_NE(s.Book, nullptr) << "seed " << seed;
      EXPECT_EQ(PackMove(s.Tree[s.TrPnt[1]].fromSq, s.Tree[s.TrPnt[1]].toSq), Moves("g1f3")[0]);
      EXPECT_EQ(s.hint, Moves("b8c6")[0]);
    }
  }
  // Both outcomes must turn up among the seeds, or one of the branches above would pass without
  // being tested.
  EXPECT_GT(dropped, 0);
  EXPECT_GT(played, 0);
}

struct DropCase {
  const char* name;
  std::string book;
  std::string played;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class BookDropTest : public BookFileTest, public ::testing::WithParamInterface<DropCase> {};

// When no book move can be played, the search must go ahead as if there had been no book: timeout
// stays 0 and the root list keeps its moves, scores and order.
TEST_P(BookDropTest, DropsTheBookAndLeavesTheRootList) {
  const DropCase& c = GetParam();
  test::ResetEngine(s);
  Play(s, c.played);
  ASSERT_TRUE(ReadBookFile(s.book(), Write(c.book).c_str()));
  PrepareRoot(s, (s.GameCnt + 1) % 2 == 0 ? ColorWhite : ColorBlack);
  const std::vector<MoveNode> before = RootList(s);
  s.time0 = 12345;
  PickBookMove(s);
  EXPECT_EQ(s.Book, nullptr);
  EXPECT_EQ(static_cast<int>(s.timeout), 0);
  EXPECT_TRUE(SameNodes(RootList(s), before));
}

// Each case reaches the drop by another road: a different first move, a line that ends before the
// game does, a king move e1e3 that is not generated, and a line with nothing left to play.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookDropTest,
    ::testing::Values(DropCase{"no_line_fits", "d2d4 d7d5\n\nc2c4 e7e5\n\n", "e2e4"},
                      DropCase{"game_longer_than_every_line", "e2e4 e7e5\n\n", "e2e4 e7e5 g1f3"},
                      DropCase{"book_move_not_in_root_list", "e2e4 e7e5 e1e3\n\n", "e2e4 e7e5"},
                      DropCase{"the_only_line_is_finished", "e2e4 e7e5\n\n", "e2e4 e7e5"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// played tells whether the book's first move is expected to be accepted. White is to move in each
// position.
struct LegalityCase {
  const char* name;
  const char* position;
  std::string book;
  bool played;
};
void PrintTo(const LegalityCase& c, std::ostream* os) { *os << c.name; }

class BookLegalityTest : public BookFileTest, public ::testing::WithParamInterface<LegalityCase> {};

// After a hand-made position every line fits, and the root list is only pseudo-legal.
TEST_P(BookLegalityTest, PlaysOnlyMovesThatKeepTheKingSafe) {
  const LegalityCase& c = GetParam();
  test::SetPosition(s, c.position);
  ASSERT_TRUE(ReadBookFile(s.book(), Write(c.book).c_str()));
  PrepareRoot(s, ColorWhite);
  const std::vector<MoveNode> before = RootList(s);
  // Whatever PickBookMove does to test king safety, the board, colours, piece lists and hash key
  // must come back unchanged, so all four are saved for comparison.
  const auto board0 = s.pos.board;
  const auto color0 = s.pos.color;
  const auto pieces0 = s.pos.PieceList;
  const uint32_t key0 = s.pos.hashkey;
  s.time0 = 7;
  PickBookMove(s);
  EXPECT_EQ(s.pos.board, board0);
  EXPECT_EQ(s.pos.color, color0);
  EXPECT_EQ(s.pos.PieceList, pieces0);
  EXPECT_EQ(s.pos.hashkey, key0);
  // Still -1: the chosen move is only placed at the head of the root list, not entered in the
  // game.
  EXPECT_EQ(s.GameCnt, -1);
  if (c.played) {
    ASSERT_NE(s.Book, nullptr);
    EXPECT_EQ(static_cast<int>(s.timeout), 1);
    EXPECT_EQ(PackMove(s.Tree[s.TrPnt[1]].fromSq, s.Tree[s.TrPnt[1]].toSq), s.Book->moves[0]);
    EXPECT_EQ(s.Tree[s.TrPnt[1]].moveScore, 0);
  } else {
    EXPECT_EQ(s.Book, nullptr);
    EXPECT_EQ(static_cast<int>(s.timeout), 0);
    EXPECT_TRUE(SameNodes(RootList(s), before));
  }
}

// The bishop on d2 shields e1 from the queen on a5, so d2e3 is refused while g2g3 is fine. The
// rook on f8 covers f1 but not d1. In the last case the rook on e8 already gives check, and g2g3
// does not answer it.
INSTANTIATE_TEST_SUITE_P(
    Positions, BookLegalityTest,
    ::testing::Values(
        LegalityCase{"pinned_piece_moves", "w: Ke1 Bd2 Pg2 b: Kg8 Qa5", "d2e3 g8h8\n\n", false},
        LegalityCase{"unpinned_move", "w: Ke1 Bd2 Pg2 b: Kg8 Qa5", "g2g3 g8h8\n\n", true},
        LegalityCase{"king_steps_into_attack", "w: Ke1 Pg2 b: Kg8 Rf8", "e1f1 g8h8\n\n", false},
        LegalityCase{"king_steps_aside", "w: Ke1 Pg2 b: Kg8 Rf8", "e1d1 g8h8\n\n", true},
        LegalityCase{"castling", "w: Ke1 Rh1 Pg2 b: Kg8 Ra8", "o-o g8h8\n\n", true},
        LegalityCase{"ignores_a_check", "w: Ke1 Pg2 b: Kg8 Re8", "g2g3 g8h8\n\n", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace quorvane
