// The strong search's own position: a piece and a colour per square, occupancy sets by side and
// by kind, material, the side to move, castling rights (with the rook each right castles with,
// so Chess960 is the same code), en passant, the fifty-move count and a 64-bit key kept up to
// date by make/unmake, and the keys of the positions played, for repetitions. It is set from
// a FEN or from the engine's game when a search starts, and never touches the classic board.
//
// Every change of a piece on a square passes through Put, Remove and Shift: the one place where
// anything kept beside the pieces (a network's accumulator) follows make and unmake.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/rays.h"
#include "board/types.h"
#include "strong/move.h"

namespace quorvane::strong {

// Castling rights, one bit each.
constexpr int kWhiteShort = 1, kWhiteLong = 2, kBlackShort = 4, kBlackLong = 8;

// What make saved for unmake: the state a move cannot give back by itself.
struct Undo {
  uint64_t key = 0, pieceKey = 0;
  int16_t rule50 = 0;
  int8_t epsquare = -1;
  uint8_t castling = 0;
  int8_t captured = PieceNone;  // the piece kind taken, PieceNone for none
};

// The keys of the game's positions and of the search line: enough for the longest game the
// engine keeps and the deepest line.
constexpr int kKeyHistory = kGameListSize + kMaxPly + 8;

// What the moves of one node share for GivesCheck: the squares from which each kind of piece of
// the side to move attacks the other king, and its pieces that alone stand between one of its
// sliders and that king.
struct CheckSquares {
  std::array<SquareSet, 7> direct;
  SquareSet discoverers;
};

class StrongPosition {
 public:
  StrongPosition() { Clear(); }

  // A FEN (the last two fields may be left out). Castling letters KQkq, or in Chess960 also the
  // rook's file (Shredder-FEN: HAha; X-FEN: KQkq name the outermost rook, a file letter any
  // other). False, with *fault naming what is wrong and this position unchanged, for a malformed
  // field, a position nobody could play from, a castling letter that names no rook of the king's
  // side at home, or a Chess960 castling right without chess960.
  bool SetFen(const std::string& fen, bool chess960, std::string* fault);
  std::string Fen() const;
  // The classic board's position, side to move, castling rights and en passant, and the
  // fifty-move count; the key history starts with this position.
  void SetFromBoard(const Position& board, int16_t sideToMove, int castlingRights, int rule50);

  // Moves. Make expects a pseudo-legal move of the side to move (as the generator makes them);
  // Unmake takes back the last move made with its record.
  void Make(const Move& m, Undo& u);
  void Unmake(const Move& m, const Undo& u);
  void MakeNull(Undo& u);
  void UnmakeNull(const Undo& u);
  // A pseudo-legal move of the side to move leaves its own king safe.
  bool IsLegal(const Move& m) const;
  // The same, with the side to move not in check and Pinned() known: only a move of the king,
  // of a pinned piece or en passant needs the whole test.
  bool IsLegal(const Move& m, SquareSet pinned) const {
    if ((pinned & Bit(m.from)) || m.from == king[side] || (m.flags & MoveEnPassant)) {
      return IsLegal(m);
    }
    return true;
  }
  // The side to move's pieces that alone stand between its king and an enemy slider.
  SquareSet Pinned() const {
    const SquareSet them = occupied[otherside[side]];
    return LoneBlockers(king[side], (kinds[PieceRook] | kinds[PieceQueen]) & them,
                        (kinds[PieceBishop] | kinds[PieceQueen]) & them, occupied[side]);
  }
  // The move, pseudo-legal for the side to move, attacks the other king.
  bool GivesCheck(const Move& m) const;
  // The same by the node's check squares (PrepareChecks). The position must be one that can
  // arise in play (the side not to move not in check), as every position after a legal move is.
  bool GivesCheck(const Move& m, const CheckSquares& c) const {
    if (m.flags & (MoveCastle | MoveEnPassant | MovePromote)) return GivesCheck(m);
    if (c.direct[board[m.from]] & Bit(m.to)) return true;
    return (c.discoverers & Bit(m.from)) && GivesCheck(m);
  }
  void PrepareChecks(CheckSquares& c) const;
  bool InCheck() const { return Attacked(king[side], otherside[side]); }
  bool Attacked(int sq, int16_t by) const { return (AttackersOf(sq, All()) & occupied[by]) != 0; }
  SquareSet AttackersOf(int sq, SquareSet occ) const;
  // Castling on this wing (0: short, 1: long) is allowed now.
  bool CanCastle(int wing) const;
  // The move that castles on this wing, as the generator makes it: from the king's square to
  // its target (g- or c-file), or in Chess960 to the rook's square (so that it never shares
  // its squares with an ordinary king move). Either way the wing is the side of the king the
  // move goes to.
  Move CastlingMove(int wing) const;

  // 100 plies without a capture or pawn move.
  bool FiftyMoves() const { return rule50 >= 100; }

  // The keys of the positions played since it was set up, oldest first, this one last.
  int HistoryCount() const { return historyCount_; }
  uint64_t HistoryKey(int i) const { return history_[i]; }

  SquareSet All() const { return occupied[ColorWhite] | occupied[ColorBlack]; }
  int16_t PieceOn(int sq) const { return board[sq]; }
  // The key of everything but the pieces, worked out from scratch (the test of the kept one).
  uint64_t ComputeKey() const;

  // The position, readable by the generator and the evaluation.
  std::array<int8_t, 64> board;  // piece kind, PieceNone when empty
  std::array<int8_t, 64> color;  // ColorNone when empty
  std::array<SquareSet, 2> occupied;
  std::array<SquareSet, 7> kinds;    // by piece kind, both colours
  std::array<int16_t, 2> mtl, pmtl;  // material of a side in the classic values; of its pawns
  std::array<int8_t, 2> king;
  int16_t side = ColorWhite;
  int16_t epsquare = -1;  // the square a double step passed, when a capture there is possible
  uint8_t castling = 0;
  int16_t rule50 = 0;
  uint64_t key = 0;       // the whole position
  uint64_t pieceKey = 0;  // the pieces alone
  bool chess960 = false;
  // Castling: the rook each right castles with, and the squares that must be free.
  std::array<int8_t, 4> castleRook;
  std::array<SquareSet, 4> castlePath;
  std::array<uint8_t, 64> rightsKept;  // the rights a move from or to a square keeps

 private:
  void Clear();
  void Put(int16_t piece, int16_t c, int sq);
  void Remove(int sq);
  void Shift(int from, int to);
  void SetCastlingRight(int right, int rookSq);
  void FinishSetUp();
  void SetEnPassant(int sq);
  // The pieces of candidates that alone stand between the square k and a slider of straight
  // (along ranks and files) or diagonal.
  SquareSet LoneBlockers(int k, SquareSet straight, SquareSet diagonal, SquareSet candidates) const;
  uint64_t StatePart() const;

  std::array<uint64_t, kKeyHistory> history_;
  int historyCount_ = 0;
};

// The classic board's position as the strong search's (tests and tools that set up the
// classic board): its castling rights and en passant, a fifty-move count of 0.
StrongPosition FromBoard(const Position& board, int16_t sideToMove);

}  // namespace quorvane::strong
