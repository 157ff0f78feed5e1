// Every line of the shipped book is legal chess, and the reader loses or merges none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/book.h"
#include "support/engine_run.h"
#include "support/engine_state.h"
#include "support/position.h"

namespace quorvane {
namespace {

// The opening lines of the file as text: neither empty nor comments.
std::vector<std::string> OpeningLinesOfFile(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed, so with CRLF endings an empty line would arrive as a
    // lone carriage return and be counted as an opening.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '!') continue;
    lines.push_back(line);
  }
  return lines;
}

// Copies each opening out of the engine's linked list before that list is freed, so the result
// stays valid with no book loaded. A failed read gives an empty vector, and the tests compare its
// size with the number of lines in the text.
std::vector<std::vector<uint16_t>> ReadShippedBook(Search& s) {
  std::vector<std::vector<uint16_t>> all;
  if (!ReadBookFile(s.book(), test::ShippedBookPath().c_str())) return all;
  for (const BookLine* line = s.Book; line != nullptr; line = line->next) {
    std::vector<uint16_t> o;
    for (const uint16_t* m = line->moves; *m != 0; ++m) o.push_back(*m);
    all.push_back(o);
  }
  FreeBook(s.book());
  // The list starts with the last opening read; after reversing, index i here matches line i of
  // the text.
  std::reverse(all.begin(), all.end());
  return all;
}

std::string MoveText(uint16_t mv) {
  return test::SquareName(MoveFrom(mv)) + test::SquareName(MoveTo(mv));
}

// Empty when the whole line is legal, else the first move that is not.
std::string FirstIllegalMove(Search& s, const std::vector<uint16_t>& line) {
  test::ResetEngine(s);
  int16_t side = ColorWhite;
  for (size_t k = 0; k < line.size(); ++k) {
    // Each move is looked up in a ply 2 list that starts at entry 0 of Tree and ends before
    // TrPnt[3], overwriting the list of the move before.
    s.TrPnt[2] = 0;
    MoveList(s.pos, s.tree(), s.memory(), side, 2);
    const MoveNode* node = nullptr;
    for (int i = s.TrPnt[2]; i < s.TrPnt[3]; ++i) {
      if (PackMove(s.Tree[i].fromSq, s.Tree[i].toSq) == line[k]) node = &s.Tree[i];
    }
    const std::string where = "move " + std::to_string(k + 1) + " " + MoveText(line[k]);
    if (node == nullptr) return where + " is not generated";
    MoveUndo undo;
    // A legal move stays on the board and its undo record is dropped, so the next pass generates
    // from the resulting position.
    if (!MakeIfLegal(s.pos, s.game(), side, *node, undo)) return where + " is not a legal move";
    side = otherside[side];
  }
  return "";
}

TEST(ShippedBook, ReaderKeepsEveryOpeningLine) {
  test::Engine engine;
  Search& s = engine.s;
  const std::vector<std::string> text = OpeningLinesOfFile(test::ShippedBookPath());
  const auto book = ReadShippedBook(s);
  EXPECT_GE(text.size(), 300u);
  // Fatal, because the loop below uses one index for both vectors.
  ASSERT_EQ(book.size(), text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    std::istringstream in(text[i]);
    std::vector<std::string> tokens{std::istream_iterator<std::string>(in), {}};
    EXPECT_EQ(book[i].size(), tokens.size()) << text[i];
  }
}

TEST(ShippedBook, EveryLineIsLegal) {
  test::Engine engine;
  Search& s = engine.s;
  const std::vector<std::string> text = OpeningLinesOfFile(test::ShippedBookPath());
  const auto book = ReadShippedBook(s);
  ASSERT_EQ(book.size(), text.size());
  for (size_t i = 0; i < book.size(); ++i) {
    // Lengths count single moves by either side: 6 is three by each player, 16 is eight.
    EXPECT_GE(book[i].size(), 6u) << text[i];
    EXPECT_LE(book[i].size(), 16u) << text[i];
    const std::string fault = FirstIllegalMove(s, book[i]);
    EXPECT_EQ(fault, "") << "line " << text[i];
  }
}

}  // namespace
}  // namespace quorvane
