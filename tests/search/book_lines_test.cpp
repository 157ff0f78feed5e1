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
#include "board/globals.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/book.h"
#include "support/engine_run.h"
#include "support/position.h"

namespace quorvane {
namespace {

// The opening lines of the file as text: neither empty nor comments.
std::vector<std::string> OpeningLinesOfFile(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '!') continue;
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::vector<uint16_t>> ReadShippedBook() {
  std::vector<std::vector<uint16_t>> all;
  if (!ReadBookFile(test::ShippedBookPath().c_str())) return all;
  for (const BookLine* line = Book; line != nullptr; line = line->next) {
    std::vector<uint16_t> o;
    for (const uint16_t* m = line->moves; *m != 0; ++m) o.push_back(*m);
    all.push_back(o);
  }
  FreeBook();
  std::reverse(all.begin(), all.end());
  return all;
}

std::string MoveText(uint16_t mv) {
  return test::SquareName(MoveFrom(mv)) + test::SquareName(MoveTo(mv));
}

// Empty when the whole line is legal, else the first move that is not.
std::string FirstIllegalMove(const std::vector<uint16_t>& line) {
  test::ResetEngine();
  int16_t side = ColorWhite;
  for (size_t k = 0; k < line.size(); ++k) {
    TrPnt[2] = 0;
    MoveList(position, moveTree, searchMemory, side, 2);
    const MoveNode* node = nullptr;
    for (int i = TrPnt[2]; i < TrPnt[3]; ++i) {
      if (PackMove(Tree[i].fromSq, Tree[i].toSq) == line[k]) node = &Tree[i];
    }
    const std::string where = "move " + std::to_string(k + 1) + " " + MoveText(line[k]);
    if (node == nullptr) return where + " is not generated";
    MoveUndo undo;
    MakeMove(position, gameHistory, side, *node, undo);
    if (SqAtakd(position, PieceList[side][0], otherside[side]))
      return where + " leaves the king attacked";
    side = otherside[side];
  }
  return "";
}

TEST(ShippedBook, ReaderKeepsEveryOpeningLine) {
  const std::vector<std::string> text = OpeningLinesOfFile(test::ShippedBookPath());
  const auto book = ReadShippedBook();
  EXPECT_GE(text.size(), 300u);
  ASSERT_EQ(book.size(), text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    std::istringstream in(text[i]);
    std::vector<std::string> tokens{std::istream_iterator<std::string>(in), {}};
    EXPECT_EQ(book[i].size(), tokens.size()) << text[i];
  }
}

TEST(ShippedBook, EveryLineIsLegal) {
  const std::vector<std::string> text = OpeningLinesOfFile(test::ShippedBookPath());
  const auto book = ReadShippedBook();
  ASSERT_EQ(book.size(), text.size());
  for (size_t i = 0; i < book.size(); ++i) {
    EXPECT_GE(book[i].size(), 6u) << text[i];
    EXPECT_LE(book[i].size(), 16u) << text[i];
    const std::string fault = FirstIllegalMove(book[i]);
    EXPECT_EQ(fault, "") << "line " << text[i];
  }
}

}  // namespace
}  // namespace quorvane
