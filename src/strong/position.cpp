/*
 * Holds a chess position that a search plays moves on and takes back. Put, Remove and Shift change
 * the board arrays, the square sets and pieceKey together; Make works through them, then joins
 * pieceKey with StatePart into key and adds it to the history. Unmake walks the same steps
 * backwards and copies from Undo what the squares cannot tell. Setting up needs a fixed order: the
 * pieces, the side to move, castling rights (which read the king squares), en passant (which reads
 * side and pawns), then FinishSetUp. The questions about attacks go through reach lookups with an
 * occupancy passed in, so a move can be judged before it is made.
 */
#include "strong/position.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <vector>

#include "strong/movegen.h"
#include "strong/position_key.h"

namespace quorvane::strong {

namespace {

// Squares are numbered rank * 8 + file, from a1 = 0 to h8 = 63, so the low byte of a set is the
// first rank.
constexpr SquareSet kRank1 = 0xFFull, kRank8 = kRank1 << 56;

// From a to b on one rank, both included.
SquareSet Span(int a, int b) {
  SquareSet s = 0;
  for (int q = std::min(a, b); q <= std::max(a, b); ++q) s |= Bit(q);
  return s;
}

// The index is 2 * side + wing: kBlackLong gives 3, whose low bit 1 is the long wing. castleRook
// and castlePath use the same order.
int RightIndex(int right) {
  return right == kWhiteShort ? 0 : right == kWhiteLong ? 1 : right == kBlackShort ? 2 : 3;
}

// Where castling puts king and rook: the g- or c-file, the f- or d-file of the home rank.
int KingTarget(int16_t side, int wing) {
  return (side == ColorWhite ? 0 : 56) + (wing == 0 ? 6 : 2);
}
int RookTarget(int16_t side, int wing) {
  return (side == ColorWhite ? 0 : 56) + (wing == 0 ? 5 : 3);
}

// A letter's place is its piece kind: SetFen turns 'n' into 2 by pointer difference, and Fen
// indexes the other way.
const char kPieceLetters[] = " pnbrqk";

}  // namespace

void StrongPosition::Clear() {
  board.fill(PieceNone);
  color.fill(static_cast<int8_t>(ColorNone));
  occupied = {0, 0};
  kinds.fill(0);
  mtl = {0, 0};
  pmtl = {0, 0};
  king = {-1, -1};
  side = ColorWhite;
  epsquare = -1;
  castling = 0;
  rule50 = 0;
  key = pieceKey = 0;
  castleRook.fill(-1);
  castlePath.fill(0);
  // All four bits set means that touching the square costs no right; SetCastlingRight clears bits
  // for king and rook squares only.
  rightsKept.fill(0xF);
  historyCount_ = 0;
}

// The square must be empty. Sets are only added to here, so a piece already standing there would
// stay in its sets, its material and the key.
void StrongPosition::Put(int16_t piece, int16_t c, int sq) {
  board[sq] = static_cast<int8_t>(piece);
  color[sq] = static_cast<int8_t>(c);
  occupied[c] |= Bit(sq);
  kinds[piece] |= Bit(sq);
  mtl[c] = static_cast<int16_t>(mtl[c] + PieceValue[piece]);
  if (piece == PiecePawn) pmtl[c] = static_cast<int16_t>(pmtl[c] + 100);
  if (piece == PieceKing) king[c] = static_cast<int8_t>(sq);
  pieceKey ^= Keys().piece[c][piece][sq];
}

// The square must hold a piece, since its colour indexes arrays of two. king[] is not changed, so
// a king is moved with Shift.
void StrongPosition::Remove(int sq) {
  const int16_t piece = board[sq], c = color[sq];
  occupied[c] ^= Bit(sq);
  kinds[piece] ^= Bit(sq);
  mtl[c] = static_cast<int16_t>(mtl[c] - PieceValue[piece]);
  if (piece == PiecePawn) pmtl[c] = static_cast<int16_t>(pmtl[c] - 100);
  // XOR undoes itself: the number that Put mixed in drops out again.
  pieceKey ^= Keys().piece[c][piece][sq];
  board[sq] = PieceNone;
  color[sq] = static_cast<int8_t>(ColorNone);
}

// Needs an empty target different from the start. With from == to the mask would be a single bit,
// the XOR would take the piece out of its sets and the last lines would blank its square. Material
// stays as it is.
void StrongPosition::Shift(int from, int to) {
  const int16_t piece = board[from], c = color[from];
  const SquareSet both = Bit(from) | Bit(to);
  occupied[c] ^= both;
  kinds[piece] ^= both;
  if (piece == PieceKing) king[c] = static_cast<int8_t>(to);
  pieceKey ^= Keys().piece[c][piece][from] ^ Keys().piece[c][piece][to];
  board[to] = static_cast<int8_t>(piece);
  color[to] = static_cast<int8_t>(c);
  board[from] = PieceNone;
  color[from] = static_cast<int8_t>(ColorNone);
}

uint64_t StrongPosition::StatePart() const {
  uint64_t k = Keys().castling[castling];
  if (side == ColorBlack) k ^= Keys().blackToMove;
  // The file is enough: the side to move already tells whether the square is on the third or the
  // sixth rank.
  if (epsquare >= 0) k ^= Keys().enPassant[epsquare % 8];
  return k;
}

// Builds the whole key, pieces included, from the board arrays without using pieceKey, so it
// equals key as long as each change kept pieceKey in step.
uint64_t StrongPosition::ComputeKey() const {
  uint64_t k = 0;
  for (int s = 0; s < 64; ++s) {
    if (color[s] != ColorNone) k ^= Keys().piece[color[s]][board[s]][s];
  }
  uint64_t st = Keys().castling[castling];
  if (side == ColorBlack) st ^= Keys().blackToMove;
  if (epsquare >= 0) st ^= Keys().enPassant[epsquare % 8];
  return k ^ st;
}

// The en passant square counts only where the side to move has a pawn that could take there.
void StrongPosition::SetEnPassant(int sq) {
  epsquare = -1;
  // Also turns away -1 for no square, and keeps the squares a rank above and below on the board.
  if (sq < 16 || sq > 47) return;
  const int16_t passer = otherside[side];
  // side is already the one that may capture. After e2-e4 (12 to 28) sq is 20, the passer is White
  // and its pawn stands on 28.
  const int pawnSq = passer == ColorWhite ? sq + 8 : sq - 8;
  if (board[pawnSq] != PiecePawn || color[pawnSq] != passer || color[sq] != ColorNone) return;
  // The squares a pawn of the passer would attack from sq are those from which an enemy pawn
  // attacks sq: for 20 they are 27 and 29. Dropping a square nobody can use gives positions with
  // the same possible moves the same key.
  if (PawnSets[passer][sq] & kinds[PiecePawn] & occupied[side]) epsquare = static_cast<int16_t>(sq);
}

void StrongPosition::SetCastlingRight(int right, int rookSq) {
  const int i = RightIndex(right);
  const int16_t c = i < 2 ? ColorWhite : ColorBlack;
  const int wing = i & 1;
  castling |= static_cast<uint8_t>(right);
  castleRook[i] = static_cast<int8_t>(rookSq);
  // The king must be placed by now. With the king on 4 and the rook on 7 the spans are 4 to 6 and
  // 5 to 7, which leaves 5 and 6 to be free; with the rook on 0 it is 1, 2 and 3.
  const int k = king[c];
  // Every square king and rook pass or land on, but their own.
  castlePath[i] =
      (Span(k, KingTarget(c, wing)) | Span(rookSq, RookTarget(c, wing))) & ~(Bit(k) | Bit(rookSq));
  // A king move loses both rights of its side, so the king's square clears two bits, while the
  // rook's square clears only its own. The AND lets a second right add to the first.
  rightsKept[k] &= static_cast<uint8_t>(
      ~(c == ColorWhite ? kWhiteShort | kWhiteLong : kBlackShort | kBlackLong));
  rightsKept[rookSq] &= static_cast<uint8_t>(~right);
}

// Comes last in setting up, because the key takes in side, castling and epsquare. The position
// itself becomes history entry 0.
void StrongPosition::FinishSetUp() {
  key = pieceKey ^ StatePart();
  historyCount_ = 0;
  history_[historyCount_++] = key;
}

void StrongPosition::SetFromBoard(const Position& b, int16_t sideToMove, int castlingRights,
                                  int rule50Now) {
  Clear();
  for (int s = 0; s < 64; ++s) {
    if (b.color[s] != ColorNone) Put(b.board[s], b.color[s], s);
  }
  side = sideToMove;
  const int rights[4] = {kWhiteShort, kWhiteLong, kBlackShort, kBlackLong};
  // The corner squares h1, a1, h8 and a8, in the order of the rights above.
  const int rooks[4] = {7, 0, 63, 56};
  for (int i = 0; i < 4; ++i) {
    if (castlingRights & rights[i]) SetCastlingRight(rights[i], rooks[i]);
  }
  SetEnPassant(b.epsquare);
  rule50 = static_cast<int16_t>(std::max(rule50Now, 0));
  FinishSetUp();
}

// Everything is read into a local position that is copied over this one only at the end, so each
// early return leaves this one as it was.
bool StrongPosition::SetFen(const std::string& fen, bool c960, std::string* fault) {
  std::istringstream in(fen);
  std::string placement, stm, rights = "-", ep = "-";
  int half = 0, full = 1;
  in >> placement >> stm;
  // Each field is read only if the one before it was there, so a short FEN keeps the defaults: no
  // castling, no en passant, a count of 0.
  if (in >> rights) {
    if (in >> ep) {
      std::string h, f;
      if (in >> h) {
        std::istringstream(h) >> half;
        if (in >> f) std::istringstream(f) >> full;
      }
    }
  }
  (void)full;
  StrongPosition p;
  p.chess960 = c960;
  auto fail = [&](const std::string& why) {
    if (fault) *fault = why;
    return false;
  };
  // The placement, from the eighth rank down.
  int rank = 7, file = 0, count[2] = {0, 0}, kings[2] = {0, 0};
  for (char ch : placement) {
    if (ch == '/') {
      // A slash may only close a full rank, and one after the first rank would open a ninth.
      if (file != 8 || rank == 0) return fail("bad placement: " + placement);
      --rank;
      file = 0;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
      if (file > 8) return fail("bad placement: " + placement);
    } else {
      const char* at = std::strchr(kPieceLetters + 1, std::tolower(static_cast<unsigned char>(ch)));
      // The test of file comes before Put, so a ninth piece on a rank cannot spill onto the next
      // one.
      if (at == nullptr || file > 7) return fail("bad placement: " + placement);
      const int16_t piece = static_cast<int16_t>(at - kPieceLetters);
      const int16_t c = std::isupper(static_cast<unsigned char>(ch)) ? ColorWhite : ColorBlack;
      const int sq = rank * 8 + file;
      if (piece == PiecePawn && (rank == 0 || rank == 7))
        return fail("a pawn on the first or last rank");
      if (piece == PieceKing) ++kings[c];
      if (++count[c] > 16) return fail("more than 16 pieces of one side");
      p.Put(piece, c, sq);
      ++file;
    }
  }
  if (rank != 0 || file != 8) return fail("bad placement: " + placement);
  // Must come before king[] is used as a square below, since it holds -1 for a side without a
  // king.
  if (kings[0] != 1 || kings[1] != 1) return fail("each side needs exactly one king");
  if (stm != "w" && stm != "b") return fail("bad side to move: " + stm);
  p.side = stm == "w" ? ColorWhite : ColorBlack;
  // The side to move could take the king at once, so no legal move led here.
  if (p.Attacked(p.king[otherside[p.side]], p.side))
    return fail("the side not to move is in check");
  // Castling.
  if (rights != "-") {
    for (char ch : rights) {
      const int16_t c = std::isupper(static_cast<unsigned char>(ch)) ? ColorWhite : ColorBlack;
      const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      const int home = c == ColorWhite ? 0 : 56;
      const int k = p.king[c];
      if (k < home || k > home + 7)
        return fail(std::string("castling ") + ch + ": the king is not on its first rank");
      int rook = -1;
      // Only rooks on the king's own first rank count; for Black the mask is shifted up by 56.
      const SquareSet rooks = p.kinds[PieceRook] & p.occupied[c] & (kRank1 << home);
      if (l == 'k' || l == 'q') {
        // The outermost rook on that wing (X-FEN); in standard chess the corner rook.
        const SquareSet wing = l == 'k' ? Span(k + 1, home + 7) & (k < home + 7 ? ~SquareSet{0} : 0)
                                        : Span(home, k - 1) & (k > home ? ~SquareSet{0} : 0);
        const SquareSet mine = rooks & wing;
        if (mine) rook = l == 'k' ? HighestSquare(mine) : LowestSquare(mine);
        // Read as the outermost rook, a letter for two rooks means different things to
        // different programs: Chess960 wants the rook's file then.
        if (c960 && (mine & (mine - 1))) {
          return fail(std::string("castling ") + ch +
                      " is ambiguous with two rooks on that side: name the rook's file");
        }
        // A missing rook is caught here too, as -1 is never a corner.
        if (!c960 && (k != home + 4 || rook != (l == 'k' ? home + 7 : home))) {
          return fail(std::string("castling ") + ch + ": king and rook are not at home");
        }
      } else if (l >= 'a' && l <= 'h') {
        if (!c960)
          return fail(std::string("castling ") + ch + " is Chess960 castling; UCI_Chess960 is off");
        rook = home + (l - 'a');
        if (!(rooks & Bit(rook))) return fail(std::string("castling ") + ch + ": no rook there");
      } else {
        return fail(std::string("bad castling letter: ") + ch);
      }
      if (rook < 0)
        return fail(std::string("castling ") + ch + ": no rook on that side of the king");
      // The wing follows from where the rook stands, not from the letter, so a file letter works
      // for either side: king on b1 and rook on a1 give the long right.
      const int right = rook > k ? (c == ColorWhite ? kWhiteShort : kBlackShort)
                                 : (c == ColorWhite ? kWhiteLong : kBlackLong);
      // castleRook has room for one rook a wing, so a K and a file letter on the same wing clash
      // as well.
      if (p.castling & right) return fail(std::string("castling ") + ch + " given twice");
      p.SetCastlingRight(right, rook);
    }
  }
  if (ep != "-") {
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6')) {
      return fail("bad en passant square: " + ep);
    }
    // "e6" gives 5 * 8 + 4 = 44.
    const int sq = (ep[1] - '1') * 8 + (ep[0] - 'a');
    if ((p.side == ColorWhite) != (ep[1] == '6'))
      return fail("en passant square on the wrong side: " + ep);
    // A well-formed square that no pawn can use is no error: it is dropped, and Fen then writes
    // '-'.
    p.SetEnPassant(sq);
  }
  if (half < 0) half = 0;
  // The cap keeps a huge count within int16_t.
  p.rule50 = static_cast<int16_t>(std::min(half, 1000));
  p.FinishSetUp();
  *this = p;
  return true;
}

std::string StrongPosition::Fen() const {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int sq = rank * 8 + file;
      if (color[sq] == ColorNone) {
        ++empty;
        continue;
      }
      // The run of empty squares has to be written before the piece that ends it, and once more at
      // the end of the rank.
      if (empty) out += static_cast<char>('0' + empty);
      empty = 0;
      const char l = kPieceLetters[board[sq]];
      out += color[sq] == ColorWhite ? static_cast<char>(std::toupper(l)) : l;
    }
    if (empty) out += static_cast<char>('0' + empty);
    if (rank) out += '/';
  }
  out += side == ColorWhite ? " w " : " b ";
  std::string r;
  const int rights[4] = {kWhiteShort, kWhiteLong, kBlackShort, kBlackLong};
  const char plain[4] = {'K', 'Q', 'k', 'q'};
  for (int i = 0; i < 4; ++i) {
    if (!(castling & rights[i])) continue;
    if (chess960) {
      // The rook's file is written rather than K or Q, so SetFen finds the same rook even with two
      // on a wing.
      const char f = static_cast<char>('a' + castleRook[i] % 8);
      r += i < 2 ? static_cast<char>(std::toupper(f)) : f;
    } else {
      r += plain[i];
    }
  }
  out += r.empty() ? "-" : r;
  out += ' ';
  if (epsquare >= 0) {
    out += static_cast<char>('a' + epsquare % 8);
    out += static_cast<char>('1' + epsquare / 8);
  } else {
    out += '-';
  }
  // The move number is not kept, so it is always written as 1.
  out += ' ' + std::to_string(rule50) + " 1";
  return out;
}

void StrongPosition::Make(const Move& m, Undo& u) {
  u.key = key;
  u.pieceKey = pieceKey;
  u.rule50 = rule50;
  u.epsquare = static_cast<int8_t>(epsquare);
  u.castling = castling;
  u.captured = PieceNone;
  const int from = m.from, to = m.to;
  const int16_t us = side, them = otherside[side];
  // Counts the move first; captures and pawn moves below set it back to 0.
  ++rule50;
  if (m.flags & MoveCastle) {
    // In Chess960 the move goes to the rook's square, so only its direction is used here and the
    // real squares come from castleRook and the target functions.
    const int wing = to > from ? 0 : 1;
    const int rook = castleRook[2 * us + wing];
    const int kingTo = KingTarget(us, wing);
    // King and rook may stand on each other's targets: both leave before either lands.
    Remove(rook);
    // A Chess960 king may already stand on its target, and Shift cannot take equal squares.
    if (from != kingTo) Shift(from, kingTo);
    Put(PieceRook, us, RookTarget(us, wing));
  } else {
    const int16_t piece = board[from];
    if (m.flags & MoveEnPassant) {
      // White taking from e5 to d6 lands on 43 and removes the pawn on 35.
      const int taken = us == ColorWhite ? to - 8 : to + 8;
      u.captured = PiecePawn;
      Remove(taken);
      rule50 = 0;
    } else if (color[to] == them) {
      u.captured = board[to];
      // Has to come before the mover lands, since Put and Shift need an empty square.
      Remove(to);
      rule50 = 0;
    }
    if (piece == PiecePawn) rule50 = 0;
    if (m.IsPromotion()) {
      // Remove and Put instead of Shift, so that material changes from the pawn to the new piece.
      Remove(from);
      Put(m.Promoted(), us, to);
    } else {
      Shift(from, to);
    }
  }
  // The target counts too, because taking a rook at home ends the right it castles with. For a
  // rook going from h1 to h8 with all rights, 0xE & 0xB leaves 0xA, the two long ones.
  castling &= rightsKept[from] & rightsKept[to];
  // Must come before SetEnPassant and StatePart, which both read side as the player now to move.
  side = them;
  epsquare = -1;
  if (board[to] == PiecePawn && (to - from == 16 || from - to == 16)) SetEnPassant((from + to) / 2);
  key = pieceKey ^ StatePart();
  if (historyCount_ < kKeyHistory) history_[historyCount_++] = key;
}

void StrongPosition::Unmake(const Move& m, const Undo& u) {
  const int from = m.from, to = m.to;
  // Turned back first, so that us is again the side that made the move.
  side = otherside[side];
  const int16_t us = side, them = otherside[side];
  if (m.flags & MoveCastle) {
    const int wing = to > from ? 0 : 1;
    const int rook = castleRook[2 * us + wing];
    const int kingTo = KingTarget(us, wing);
    // Make never changes castleRook, so it still tells where the rook came from. As in Make, the
    // rook is off the board while the king moves, in case their squares overlap.
    Remove(RookTarget(us, wing));
    if (from != kingTo) Shift(kingTo, from);
    Put(PieceRook, us, rook);
  } else {
    if (m.IsPromotion()) {
      Remove(to);
      Put(PiecePawn, us, from);
    } else {
      Shift(to, from);
    }
    if (m.flags & MoveEnPassant) {
      Put(PiecePawn, them, us == ColorWhite ? to - 8 : to + 8);
    } else if (u.captured != PieceNone) {
      // The mover has left the square by now, so the captured piece can be put there.
      Put(u.captured, them, to);
    }
  }
  // The board, sets and material are back through the calls above; these values come from the
  // record because the move does not tell them.
  key = u.key;
  pieceKey = u.pieceKey;
  rule50 = u.rule50;
  epsquare = u.epsquare;
  castling = u.castling;
  if (historyCount_ > 0) --historyCount_;
}

// Passes the turn without touching a piece, so pieceKey and castling stay valid and UnmakeNull
// need not restore them. The chance to take en passant lapses, as after a move.
void StrongPosition::MakeNull(Undo& u) {
  u.key = key;
  u.pieceKey = pieceKey;
  u.rule50 = rule50;
  u.epsquare = static_cast<int8_t>(epsquare);
  u.castling = castling;
  ++rule50;
  side = otherside[side];
  epsquare = -1;
  key = pieceKey ^ StatePart();
  if (historyCount_ < kKeyHistory) history_[historyCount_++] = key;
}

void StrongPosition::UnmakeNull(const Undo& u) {
  side = otherside[side];
  key = u.key;
  rule50 = u.rule50;
  epsquare = u.epsquare;
  if (historyCount_ > 0) --historyCount_;
}

// Finds attackers of both colours by looking outward from sq; callers mask the side they want. occ
// only limits the sliders: the pieces themselves come from the current sets, so a caller asking
// about a changed board must mask out those taken. White pawns are found with Black's pattern:
// from 28 it points to 19 and 21, where white pawns attack 28.
SquareSet StrongPosition::AttackersOf(int sq, SquareSet occ) const {
  const SquareSet pawns = kinds[PiecePawn];
  const SquareSet straight = kinds[PieceRook] | kinds[PieceQueen];
  const SquareSet diagonal = kinds[PieceBishop] | kinds[PieceQueen];
  return (PawnSets[ColorBlack][sq] & pawns & occupied[ColorWhite]) |
         (PawnSets[ColorWhite][sq] & pawns & occupied[ColorBlack]) |
         (KnightSets[sq] & kinds[PieceKnight]) | (KingSets[sq] & kinds[PieceKing]) |
         (RookReach(sq, occ) & straight) | (BishopReach(sq, occ) & diagonal);
}

bool StrongPosition::IsLegal(const Move& m) const {
  if (m.flags & MoveCastle) return true;  // the generator tested the king's way
  const int16_t them = otherside[side];
  // The board as it will be after the move. With the start square empty, a king stepping back
  // along a slider's line is still seen by it.
  SquareSet occ = (All() ^ Bit(m.from)) | Bit(m.to);
  SquareSet enemies = occupied[them] & ~Bit(m.to);
  if (m.flags & MoveEnPassant) {
    const int taken = side == ColorWhite ? m.to - 8 : m.to + 8;
    // Two pawns leave one rank at once. With a white king on a5, pawns on e5 and d5 and a black
    // rook on h5, taking on d6 opens the whole rank to the king.
    occ ^= Bit(taken);
    enemies ^= Bit(taken);
  }
  const int k = m.from == king[side] ? m.to : king[side];
  return (AttackersOf(k, occ) & enemies) == 0;
}

SquareSet StrongPosition::LoneBlockers(int k, SquareSet straight, SquareSet diagonal,
                                       SquareSet candidates) const {
  const SquareSet occ = All();
  SquareSet result = 0;
  // The candidates first met from k taken away, the sliders newly seen pin them: each pins
  // the one on its line to k (the slider's other lines cross k's only at k or the slider).
  if (LineSets[kRookLines][k] & straight) {
    // For k = e1, a candidate on e4 and a rook on e8: near stops at e4, and lifting e4 lets the
    // reach go on to e8. The reach back from e8 crosses e4 and marks it. A second piece on e6
    // would still block, so e4 would not count.
    const SquareSet near = RookReach(k, occ), first = near & candidates, through = occ ^ first;
    // Without ~near, sliders that already attack k with nothing between would be taken as pinning.
    for (SquareSet s = RookReach(k, through) & ~near & straight; s != 0; s &= s - 1) {
      result |= RookReach(LowestSquare(s), through) & first;
    }
  }
  if (LineSets[kBishopLines][k] & diagonal) {
    const SquareSet near = BishopReach(k, occ), first = near & candidates, through = occ ^ first;
    for (SquareSet s = BishopReach(k, through) & ~near & diagonal; s != 0; s &= s - 1) {
      result |= BishopReach(LowestSquare(s), through) & first;
    }
  }
  return result;
}

// The reaches use the occupancy before the move. A slider backing away from the king on its own
// line would be missed, but it would have been giving check already, which legal play excludes.
void StrongPosition::PrepareChecks(CheckSquares& c) const {
  const int16_t them = otherside[side];
  const int k = king[them];
  const SquareSet occ = All();
  c.direct[PieceNone] = 0;
  c.direct[PiecePawn] = PawnSets[them][k];
  c.direct[PieceKnight] = KnightSets[k];
  c.direct[PieceBishop] = BishopReach(k, occ);
  c.direct[PieceRook] = RookReach(k, occ);
  c.direct[PieceQueen] = c.direct[PieceBishop] | c.direct[PieceRook];
  c.direct[PieceKing] = 0;
  const SquareSet mine = occupied[side];
  c.discoverers = LoneBlockers(k, (kinds[PieceRook] | kinds[PieceQueen]) & mine,
                               (kinds[PieceBishop] | kinds[PieceQueen]) & mine, mine);
}

bool StrongPosition::CanCastle(int wing) const {
  const int i = 2 * side + wing;
  if (!(castling & (1 << i))) return false;
  const int k = king[side], rook = castleRook[i];
  // King and rook do not block each other. In Chess960 the rook may also shield the king: with it
  // leaving b1, an enemy rook on a1 can attack c1.
  const SquareSet occ = All() ^ Bit(k) ^ Bit(rook);
  if (castlePath[i] & occ) return false;
  // Every square the king stands on or crosses, with the castling rook gone from its square.
  const int target = KingTarget(side, wing);
  const int16_t them = otherside[side];
  // Begins at the king's own square, so castling out of check is refused too.
  for (SquareSet s = Span(k, target); s; s &= s - 1) {
    if (AttackersOf(LowestSquare(s), occ) & occupied[them]) return false;
  }
  return true;
}

Move StrongPosition::CastlingMove(int wing) const {
  const int to = chess960 ? castleRook[2 * side + wing] : KingTarget(side, wing);
  return Move{static_cast<uint8_t>(king[side]), static_cast<uint8_t>(to), MoveCastle};
}

bool StrongPosition::GivesCheck(const Move& m) const {
  const int16_t them = otherside[side];
  const int k = king[them];
  SquareSet occ = All() ^ Bit(m.from);
  if (m.flags & MoveCastle) {
    const int wing = m.to > m.from ? 0 : 1;
    const int rookTo = RookTarget(side, wing);
    // The old squares are cleared before the new ones are set, since a target may be one of the
    // squares just left.
    occ = (occ ^ Bit(castleRook[2 * side + wing])) | Bit(KingTarget(side, wing)) | Bit(rookTo);
    return (RookReach(rookTo, occ) >> k) & 1;
  }
  occ |= Bit(m.to);
  if (m.flags & MoveEnPassant) occ ^= Bit(side == ColorWhite ? m.to - 8 : m.to + 8);
  const int piece = m.IsPromotion() ? m.Promoted() : board[m.from];
  // The start square is already empty, so a pawn promoting on e8 to a queen also checks a king
  // down the e-file through e7.
  if (piece != PieceKing && ((PieceReach(piece, side, m.to, occ) >> k) & 1)) return true;
  // The moved piece is left out, so a slider found from the king's square is one whose line the
  // move opened.
  const SquareSet mine = occupied[side] & ~Bit(m.from);
  const SquareSet straight = (kinds[PieceRook] | kinds[PieceQueen]) & mine;
  const SquareSet diagonal = (kinds[PieceBishop] | kinds[PieceQueen]) & mine;
  return (straight && (RookReach(k, occ) & straight)) ||
         (diagonal && (BishopReach(k, occ) & diagonal));
}

StrongPosition FromBoard(const Position& board, int16_t sideToMove) {
  StrongPosition p;
  p.SetFromBoard(board, sideToMove, CastlingRights(board), 0);
  return p;
}

}  // namespace quorvane::strong
