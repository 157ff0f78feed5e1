/*
 * Counts and names moves by walking the list from GenerateLegal. Perft recurses with Make and
 * Unmake on the caller's position, handing the same Undo to both, so the position is restored on
 * return; PerftDivide does this for each root move. FindUciMove reads text by writing out the
 * legal moves and comparing, so it can return only a legal one.
 */
#include "strong/perft.h"

#include "strong/move_picker.h"
#include "strong/movegen.h"

namespace quorvane::strong {

uint64_t Perft(StrongPosition& p, int depth) {
  if (depth <= 0) return 1;
  MoveList list;
  GenerateLegal(p, list);
  // The list is already legal, so its length is the leaf count and the last ply needs no Make.
  if (depth == 1) return static_cast<uint64_t>(list.count);
  uint64_t nodes = 0;
  for (int i = 0; i < list.count; ++i) {
    Undo u;
    p.Make(list.items[i].move, u);
    nodes += Perft(p, depth - 1);
    p.Unmake(list.items[i].move, u);
  }
  return nodes;
}

std::vector<PerftLine> PerftDivide(StrongPosition& p, int depth) {
  std::vector<PerftLine> lines;
  MoveList list;
  GenerateLegal(p, list);
  for (int i = 0; i < list.count; ++i) {
    const Move& m = list.items[i].move;
    Undo u;
    PerftLine line;
    line.move = UciMove(m);
    p.Make(m, u);
    line.nodes = Perft(p, depth - 1);
    p.Unmake(m, u);
    lines.push_back(line);
  }
  return lines;
}

namespace {

std::string SquareText(int sq) {
  // Square 0 is a1; 28 gives file 4 and rank index 3, so e4.
  return std::string(1, static_cast<char>('a' + sq % 8)) + static_cast<char>('1' + sq / 8);
}

}  // namespace

std::string UciMove(const Move& m) {
  std::string text = SquareText(m.from) + SquareText(m.to);
  if (m.IsPromotion()) text += " pnbrqk"[m.Promoted()];
  return text;
}

bool FindUciMove(const StrongPosition& p, const std::string& text, Move* out) {
  MoveList list;
  GenerateLegal(p, list);
  for (int i = 0; i < list.count; ++i) {
    const Move& m = list.items[i].move;
    // In standard chess a GUI may also send castling as the king taking its rook.
    const bool castleByRook =
        (m.flags & MoveCastle) && !p.chess960 &&
        text == SquareText(m.from) + SquareText(p.castleRook[2 * p.side + (m.to > m.from ? 0 : 1)]);
    // With the king on e1 and its rook on h1, both e1g1 and e1h1 match.
    if (UciMove(m) == text || castleByRook) {
      *out = m;
      return true;
    }
  }
  return false;
}

std::string LineText(const StrongPosition& p, const uint16_t* line, int most) {
  // Plays on a copy, leaving the caller's position alone.
  StrongPosition q = p;
  std::string text;
  for (int i = 1; i <= most && line[i] != 0; ++i) {
    Move m;
    if (!MoveFromPacked(q, q.side, line[i], &m) || !q.IsLegal(m)) break;
    text += ' ' + UciMove(m);
    Undo u;
    q.Make(m, u);
  }
  return text;
}

}  // namespace quorvane::strong
