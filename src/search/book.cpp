#include "search/book.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/makemove.h"
#include "board/state.h"
#include "search/clock.h"
#include "search/engine.h"

namespace quorvane {

namespace {

constexpr int kMaxBookMoves = 99;
constexpr int kMaxToken = 100;

constexpr uint16_t kWhiteShort = 0x0406;
constexpr uint16_t kWhiteLong = 0x0402;
constexpr uint16_t kBlackShort = 0x3C3E;
constexpr uint16_t kBlackLong = 0x3C3A;

struct Token {
  char text[kMaxToken];  // the first characters; the rest of a long token is dropped
  int length;            // delimiter not counted; kMaxToken + 1 for any longer token
  bool endOfLine;        // delimited by a line feed
  bool endOfFile;        // the file ended inside the token
};

// Reads one token: spaces skipped, then everything up to a space or line feed.
Token ReadToken(std::FILE* fd) {
  Token tok{};
  int c = std::getc(fd);
  while (c == ' ') c = std::getc(fd);
  for (;;) {
    if (c == EOF) {
      tok.endOfFile = true;
      return tok;
    }
    if (c == ' ') return tok;
    if (c == '\n') {
      tok.endOfLine = true;
      return tok;
    }
    if (tok.length < kMaxToken) tok.text[tok.length] = static_cast<char>(c);
    // Only short lengths matter to the rules, so the count stops growing past the buffer.
    if (tok.length <= kMaxToken) tok.length += 1;
    c = std::getc(fd);
  }
}

// Skips to the end of the text line; false when the file ends first.
bool SkipLine(std::FILE* fd) {
  for (;;) {
    const int c = std::getc(fd);
    if (c == EOF) return false;
    if (c == '\n') return true;
  }
}

int SquareOfText(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
  return (rank - '1') * 8 + (file - 'a');
}

// The packed move of a move token for side, or 0 when the token is malformed.
uint16_t ParseMove(const Token& tok, int16_t side) {
  if (tok.length >= 5 && tok.text[4] == 'o') return side == ColorWhite ? kWhiteLong : kBlackLong;
  if (tok.text[0] == 'o') {
    // Two or three characters are only a move as "o-o".
    if (tok.length == 2 || (tok.length == 3 && (tok.text[1] != '-' || tok.text[2] != 'o'))) {
      return 0;
    }
    return side == ColorWhite ? kWhiteShort : kBlackShort;
  }
  if (tok.length < 4) return 0;
  const int from = SquareOfText(tok.text[0], tok.text[1]);
  const int to = SquareOfText(tok.text[2], tok.text[3]);
  if (from < 0 || to < 0) return 0;
  return PackMove(from, to);
}

void StoreOpening(OpeningBook& book, const uint16_t* moves, int count) {
  if (count == 0) return;
  BookLine* line = new (std::nothrow) BookLine;
  uint16_t* copy = new (std::nothrow) uint16_t[count + 1];
  if (line == nullptr || copy == nullptr) {
    delete line;
    delete[] copy;
    return;
  }
  for (int i = 0; i < count; ++i) copy[i] = moves[i];
  copy[count] = 0;
  line->moves = copy;
  line->next = book.Book;
  book.Book = line;
}

void ReadOpenings(OpeningBook& book, std::FILE* fd) {
  uint16_t moves[kMaxBookMoves];
  int count = 0;     // moves kept
  int played = 0;    // move tokens seen, for the side to move
  bool bad = false;  // a malformed token spoils the whole opening
  for (;;) {
    const Token tok = ReadToken(fd);
    if (tok.endOfFile) return;  // an unclosed opening is lost
    if (tok.length <= 1 || tok.text[0] == '!') {
      const bool more = tok.endOfLine || SkipLine(fd);
      if (!bad) StoreOpening(book, moves, count);
      if (!more) return;
      count = played = 0;
      bad = false;
      continue;
    }
    if (bad) continue;
    const int16_t side = (played % 2 == 0) ? ColorWhite : ColorBlack;
    const uint16_t mv = ParseMove(tok, side);
    played += 1;
    if (mv == 0) {
      bad = true;
    } else if (count < kMaxBookMoves) {
      moves[count++] = mv;
    }
  }
}

bool LineFits(const GameHistory& game, const uint16_t* moves) {
  for (int i = 0; i <= game.GameCnt; ++i) {
    if (moves[i] == 0 || moves[i] != game.GameList[i].packedMove) return false;
  }
  return true;
}

}  // namespace

OpeningBook::~OpeningBook() { FreeBook(*this); }

void FreeBook(OpeningBook& book) {
  while (book.Book != nullptr) {
    BookLine* next = book.Book->next;
    delete[] book.Book->moves;
    delete book.Book;
    book.Book = next;
  }
}

bool ReadBookFile(OpeningBook& book, const char* path) {
  std::FILE* fd = std::fopen(path, "r");
  if (fd == nullptr) return false;
  FreeBook(book);
  ReadOpenings(book, fd);
  std::fclose(fd);
  return true;
}

void SetBookBesideExecutable(OpeningBook& book, const char* path) {
  book.besideExecutable = path ? path : "";
}

void GetOpenings(OpeningBook& book) {
  if (ReadBookFile(book, "quorvane.book")) return;
#ifdef QUORVANE_BOOK_PATH
  if (ReadBookFile(book, QUORVANE_BOOK_PATH)) return;
#endif
  if (!book.besideExecutable.empty()) ReadBookFile(book, book.besideExecutable.c_str());
}

void PickBookMove(Search& s) {
  // As srand(time0) and rand() once did, on the engine's own generator.
  s.eval.noise = GlibcRand(static_cast<uint32_t>(s.time0));
  unsigned best = 0;
  uint16_t m = 0;
  for (const BookLine* line = s.Book; line != nullptr; line = line->next) {
    if (!LineFits(s, line->moves)) continue;
    const unsigned r = static_cast<unsigned>(s.eval.noise.Next());
    if (r > best) {
      m = line->moves[s.GameCnt + 1];
      s.hint = m != 0 ? line->moves[s.GameCnt + 2] : 0;
      best = r;
    }
  }

  const int first = s.TrPnt[1];
  const int end = s.TrPnt[2];
  // A book move that would leave the king attacked counts as not found.
  for (int i = first; i < end; ++i) {
    if (PackMove(s.Tree[i].fromSq, s.Tree[i].toSq) == m) {
      // Taking the king is no move either (an edited position with the wrong side to move).
      if (!IsLegal(s.pos, s.game(), s.pos.color[s.Tree[i].fromSq], s.Tree[i])) {
        m = 0;
      }
      break;
    }
  }
  if (m != 0) {
    for (int i = first; i < end; ++i) {
      if (PackMove(s.Tree[i].fromSq, s.Tree[i].toSq) == m) s.Tree[i].moveScore = 0;
    }
  }

  if (end <= first) {
    FreeBook(s);
    return;
  }
  int top = first;
  for (int i = first + 1; i < end; ++i) {
    if (s.Tree[i].moveScore > s.Tree[top].moveScore) top = i;
  }
  if (top != first) {
    const MoveNode swap = s.Tree[first];
    s.Tree[first] = s.Tree[top];
    s.Tree[top] = swap;
  }
  if (s.Tree[first].moveScore < 0) {
    FreeBook(s);
  } else {
    s.timeout = 1;
  }
}

}  // namespace quorvane
