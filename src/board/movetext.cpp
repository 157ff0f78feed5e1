/*
 * Builds each notation from square lookups and the board, in zeroed buffers whose eight bytes hold
 * the longest text, five characters and a terminator. No move is played, so a capture is
 * recognised by what stands on the target beforehand.
 */
#include "board/movetext.h"

#include <cstring>

#include "board/board.h"
#include "board/letters.h"

namespace quorvane {

namespace {
constexpr char kFiles[] = "abcdefgh";
constexpr char kRanks[] = "12345678";

char FileOf(Square sq) { return kFiles[SquareFile[sq]]; }
char RankOf(Square sq) { return kRanks[SquareRank[sq]]; }

void Coordinates(Square from, Square to, char* out) {
  out[0] = FileOf(from);
  out[1] = RankOf(from);
  out[2] = FileOf(to);
  out[3] = RankOf(to);
  out[4] = '\0';
}
}  // namespace

MoveText algbr(const Position& pos, Square from, Square to, int16_t castle) {
  MoveText t{};
  const char letter = LowerPieceLetter(pos.board[from]);
  Coordinates(from, to, t.mvstr1);

  t.mvstr2[0] = letter;
  t.mvstr2[1] = FileOf(to);
  t.mvstr2[2] = RankOf(to);
  t.mvstr2[3] = '\0';
  // A king going to a higher square, e1 to g1 (4 to 6), castles short; mvstr3 still gets the
  // ordinary king form.
  if (castle != 0) std::strcpy(t.mvstr2, from < to ? "O-O" : "O-O-O");

  char* s = t.mvstr3;
  const bool capture = pos.color[to] != ColorNone;
  if (pos.board[from] == PiecePawn) {
    *s++ = FileOf(from);
    if (!capture) {
      *s++ = RankOf(to);  // e2e4 is e4, and e5d6 in passing is e6
      *s = '\0';
      return t;
    }
    *s++ = ':';
  } else {
    *s++ = letter;
    if (capture) {
      *s++ = ':';
    } else {
      *s++ = FileOf(from);
      *s++ = RankOf(from);
    }
  }
  *s++ = FileOf(to);
  *s++ = RankOf(to);
  *s = '\0';
  return t;
}

MoveText CoordinateText(PackedMove packed) {
  MoveText t{};
  // Masking with 63 keeps both squares within 0 to 63 for the lookups: 3100 is 12 * 256 + 28,
  // which gives e2e4.
  Coordinates(static_cast<int16_t>((packed >> 8) & 63), static_cast<int16_t>(packed & 63),
              t.mvstr1);
  return t;
}

}  // namespace quorvane
