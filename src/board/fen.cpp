/*
 * Turns FEN text into a position and a position back into FEN text. Reading takes two steps:
 * ParseFen checks the text and fills a FenPosition without touching a board, then SetFenPosition
 * loads that into a Position and its GameHistory. WriteFen goes the other way, straight from the
 * Position. Castling rights are not stored as such in the Position: SetFenPosition spreads them
 * over kingmoved, castld and Mvboard, and MayCastle puts them together again. Squares run from 0
 * for a1 to 63 for h8, rank times 8 plus file.
 */
#include "board/fen.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "board/letters.h"
#include "board/placement.h"

namespace quorvane {

namespace {

bool Holds(const Position& pos, int sq, int16_t piece, int16_t side) {
  return pos.board[sq] == piece && pos.color[sq] == side;
}

// What castle() and MoveList ask before they castle, less the attacks of the moment.
bool MayCastle(const Position& pos, int16_t side, int kingSq, int rookSq) {
  // The rook square's Mvboard count is what tells the two wings apart; kingmoved, castld and the
  // king square's count end both rights at once.
  return Holds(pos, kingSq, PieceKing, side) && Holds(pos, rookSq, PieceRook, side) &&
         pos.kingmoved[side] == 0 && pos.castld[side] == 0 && pos.Mvboard[kingSq] == 0 &&
         pos.Mvboard[rookSq] == 0;
}

void AppendPlacement(const Position& pos, std::string& fen) {
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int c = 0; c < 8; ++c) {
      const int sq = r * 8 + c;
      const int16_t side = pos.color[sq];
      const int16_t piece = pos.board[sq];
      // Tested before a letter is looked up, so the piece code stays inside the letter table; a
      // square with any other colour or code counts as empty.
      if ((side != ColorWhite && side != ColorBlack) || piece < PiecePawn || piece > PieceKing) {
        ++empty;
        continue;
      }
      // The run of empty squares goes out before the piece that ends it: a rank with only a white
      // pawn on the e-file gives 4P3.
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += side == ColorWhite ? PieceLetter(piece) : LowerPieceLetter(piece);
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (r > 0) fen += '/';
  }
}

std::string CastlingField(const Position& pos) {
  std::string s;
  if (MayCastle(pos, ColorWhite, 4, 7)) s += 'K';
  if (MayCastle(pos, ColorWhite, 4, 0)) s += 'Q';
  if (MayCastle(pos, ColorBlack, 60, 63)) s += 'k';
  if (MayCastle(pos, ColorBlack, 60, 56)) s += 'q';
  return s.empty() ? "-" : s;
}

// The square behind the pawn that has just gone two steps, when a pawn of the side to move
// stands beside that pawn.
std::string EnPassantField(const Position& pos, int16_t sideToMove) {
  const int ep = pos.epsquare;
  const bool white = sideToMove == ColorWhite;
  // White captures onto rank index 5 and black onto 2, so a square that belongs to the other side
  // gives a dash. With white to move and epsquare 44, 44 / 8 is 5, the passed pawn is on 36, its
  // neighbours are 35 and 37, and the field reads e6.
  if (ep < 0 || ep > 63 || ep / 8 != (white ? 5 : 2)) return "-";
  const int passed = white ? ep - 8 : ep + 8;
  const int16_t them = white ? ColorBlack : ColorWhite;
  if (!Holds(pos, passed, PiecePawn, them)) return "-";
  const int c = ep % 8;
  // The file tests stop the step from wrapping: one less than an a-file square is the h-file of
  // the rank below.
  const bool left = c > 0 && Holds(pos, passed - 1, PiecePawn, sideToMove);
  const bool right = c < 7 && Holds(pos, passed + 1, PiecePawn, sideToMove);
  if (!left && !right) return "-";
  return std::string{static_cast<char>('a' + c), static_cast<char>('1' + ep / 8)};
}

bool ReadPlacement(const std::string& field, FenPosition* p) {
  p->board.fill(PieceNone);
  p->color.fill(ColorNone);
  int rank = 7, file = 0;
  for (char ch : field) {
    if (ch == '/') {
      // A rank must be full before its slash, and none may follow the first rank, or the square
      // index would go below 0.
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
      if (file > 8) return false;
    } else {
      const int16_t piece = PieceOfLetter(ch);
      // Checked before the write: a ninth piece on a rank would land on the next rank's a-file, or
      // past the array on the top one.
      if (piece == PieceNone || file > 7) return false;
      p->board[rank * 8 + file] = piece;
      p->color[rank * 8 + file] =
          std::isupper(static_cast<unsigned char>(ch)) ? ColorWhite : ColorBlack;
      ++file;
    }
  }
  return rank == 0 && file == 8;
}

bool ReadCastling(const std::string& field, FenPosition* p) {
  if (field == "-") return true;
  // The letters may come in any order, so qK reads like Kq, but an empty field or more than four
  // letters is refused.
  if (field.empty() || field.size() > 4) return false;
  for (char ch : field) {
    const int16_t side = std::isupper(static_cast<unsigned char>(ch)) ? ColorWhite : ColorBlack;
    const char wing = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (wing != 'k' && wing != 'q') return false;
    bool& right = p->castling[side][wing == 'k' ? 0 : 1];
    if (right) return false;  // named twice
    right = true;
  }
  return true;
}

// A decimal number of at most a few digits; false for anything else.
bool ReadCount(const std::string& field, int lo, int hi, int* value) {
  // Six digits fit an int, so stoi cannot overflow; a sign fails the digit test below.
  if (field.empty() || field.size() > 6) return false;
  for (char ch : field) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
  }
  const int v = std::stoi(field);
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool Fail(std::string* fault, const char* text) {
  if (fault != nullptr) *fault = text;
  return false;
}

// The pieces a castling right needs at home.
bool CastlingPiecesAtHome(const FenPosition& p, int16_t side, int wing) {
  const int king = side == ColorWhite ? 4 : 60;
  // Gives 7 and 0 for white, 63 and 56 for black.
  const int rook = wing == 0 ? king + 3 : king - 4;
  return p.board[king] == PieceKing && p.color[king] == side && p.board[rook] == PieceRook &&
         p.color[rook] == side;
}

}  // namespace

bool ParseFen(const std::string& text, FenPosition* out, std::string* fault, FenCastling rule) {
  std::istringstream in(text);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  // With four fields the clock and move number keep their defaults, 0 and 1.
  if (fields.size() != 4 && fields.size() != 6) return Fail(fault, "a FEN has 6 fields");
  // Filled here and copied out only at the end, so a refused FEN leaves *out as it was.
  FenPosition p;
  if (!ReadPlacement(fields[0], &p)) return Fail(fault, "bad piece placement");
  if (fields[1] != "w" && fields[1] != "b") return Fail(fault, "bad side to move");
  p.sideToMove = fields[1] == "w" ? ColorWhite : ColorBlack;
  if (!ReadCastling(fields[2], &p)) return Fail(fault, "bad castling field");
  if (fields[3] != "-") {
    const std::string& ep = fields[3];
    const int epRank = p.sideToMove == ColorWhite ? 5 : 2;
    // The rank must suit the side to move: for white, e6 gives '6' - '1' = 5 and then square 5 * 8
    // + 4 = 44.
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || ep[1] - '1' != epRank) {
      return Fail(fault, "bad en passant square");
    }
    p.epsquare = static_cast<int16_t>(epRank * 8 + (ep[0] - 'a'));
  }
  if (fields.size() == 6) {
    if (!ReadCount(fields[4], 0, 9999, &p.halfmoveClock)) return Fail(fault, "bad halfmove clock");
    if (!ReadCount(fields[5], 0, 99999, &p.fullmoveNumber)) {
      return Fail(fault, "bad fullmove number");
    }
    if (p.fullmoveNumber == 0) p.fullmoveNumber = 1;
  }
  if (!PlacementIsSound(p.board, p.color)) {
    return Fail(fault,
                "unplayable position: each side needs one king, at most 16 pieces and no "
                "pawn on the first or last rank");
  }
  for (int16_t side : {ColorWhite, ColorBlack}) {
    for (int wing = 0; wing < 2; ++wing) {
      if (p.castling[side][wing] && !CastlingPiecesAtHome(p, side, wing)) {
        if (rule == FenCastling::Refuse) {
          return Fail(fault, "a castling right without its king and rook at home");
        }
        // Cleared as well as named, since SetFenPosition goes by the flags alone.
        p.castling[side][wing] = false;
        p.droppedCastling += side == ColorWhite ? "KQ"[wing] : "kq"[wing];
      }
    }
  }
  if (p.epsquare >= 0) {
    // A double step leaves its pawn on passed and both squares behind it empty. For e6 with white
    // to move that means a black pawn on 36 and nothing on 44 or 52.
    const int passed = p.sideToMove == ColorWhite ? p.epsquare - 8 : p.epsquare + 8;
    const int start = p.sideToMove == ColorWhite ? p.epsquare + 8 : p.epsquare - 8;
    if (p.board[passed] != PiecePawn || p.color[passed] != otherside[p.sideToMove] ||
        p.color[p.epsquare] != ColorNone || p.color[start] != ColorNone) {
      return Fail(fault, "an en passant square without the pawn that passed it");
    }
  }
  *out = p;
  return true;
}

bool SetFenPosition(Position& pos, GameHistory& game, const FenPosition& p, std::string* fault) {
  // The check test needs the new position in place, so the old one is kept whole to go back to.
  const Position before = pos;
  const int16_t cnt = game.GameCnt, g50 = game.Game50;
  pos.board = p.board;
  pos.color = p.color;
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const int king = side == ColorWhite ? 4 : 60;
    const bool home = pos.board[king] == PieceKing && pos.color[king] == side;
    pos.castld[side] = 0;
    // A king away from home has moved; at home, a lost right is a rook that has.
    pos.kingmoved[side] = home ? 0 : 1;
  }
  // Cleared before the loop marks rook squares; a mark set earlier would be lost.
  pos.Mvboard.fill(0);
  for (int16_t side : {ColorWhite, ColorBlack}) {
    const int king = side == ColorWhite ? 4 : 60;
    // A lost right is recorded as a moved rook, so one wing can be closed while the other stays
    // open.
    if (!p.castling[side][0]) pos.Mvboard[king + 3] = 1;
    if (!p.castling[side][1]) pos.Mvboard[king - 4] = 1;
  }
  InitializeStats(pos);
  // Needs the side that has just moved, whose king could otherwise be taken at once.
  if (InCheck(pos, otherside[p.sideToMove])) {
    pos = before;
    game.GameCnt = cnt;
    game.Game50 = g50;
    return Fail(fault, "the side not to move is in check");
  }
  pos.epsquare = p.epsquare;
  // MakeMove adds one before it writes, so the first move goes into slot 0.
  game.GameCnt = -1;
  // The count since the last capture or pawn move runs from before the record's start.
  game.Game50 = static_cast<int16_t>(-1 - p.halfmoveClock);
  return true;
}

std::string WriteFen(const Position& pos, int16_t sideToMove, int halfmoveClock,
                     int fullmoveNumber) {
  std::string fen;
  AppendPlacement(pos, fen);
  fen += sideToMove == ColorBlack ? " b " : " w ";
  fen += CastlingField(pos);
  fen += ' ';
  fen += EnPassantField(pos, sideToMove == ColorBlack ? ColorBlack : ColorWhite);
  fen += ' ' + std::to_string(halfmoveClock < 0 ? 0 : halfmoveClock);
  fen += ' ' + std::to_string(fullmoveNumber < 1 ? 1 : fullmoveNumber);
  return fen;
}

}  // namespace quorvane
