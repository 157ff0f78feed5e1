// Shared types, codes and constant tables of the board.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

using Square = int16_t;       // 0..63: rank * 8 + file, a1 = 0, h8 = 63
using Score = int16_t;        // hundredths of a pawn, from the point of view of the side named
using PackedMove = uint16_t;  // from-square in the high byte, to-square in the low; 0: none

// Scores with a fixed meaning.
constexpr Score kKingCapture = 10001;  // 10001 - ply: the side to move can take the king
constexpr Score kNoReply = 9999;       // 9999 - ply: the opponent has no legal reply
constexpr Score kMateNow = 9998;       // at the root: this move mates
constexpr Score kMated = -9999;        // at the root: no move can be played
constexpr Score kMateRange = 9000;     // beyond this either way a mate is forced; the widest window
constexpr Score kUnsearched = -12000;  // a full node's best before any move; below it: unscored
constexpr Score kNoSecondMove = -32000;  // what a single root move's missing rival scores
constexpr Score kResignBelow = -1500;    // the engine gives the game up below this
constexpr Score kNoScoreYet = 12000;     // the ply-0 entries before any search

// How a turn is run, a typed word is checked, castling is used, and the clock is kept.
enum SearchMode : int16_t { kPlayMove = 1, kPonder = 2 };
enum VerifyMode : int16_t { kTypedMove = 0, kPonderMove = 1, kTakeBackPonderMove = 2 };
enum CastleMode : int16_t { kCastleTest = 0, kCastleMake = 1, kCastleUnmake = 2 };
enum TimeControlMode : int16_t { kTimePerMove = 0, kMovesInMinutes = 1, kWholeGame = 2 };

// Piece codes.
constexpr int16_t PieceNone = 0;
constexpr int16_t PiecePawn = 1;
constexpr int16_t PieceKnight = 2;
constexpr int16_t PieceBishop = 3;
constexpr int16_t PieceRook = 4;
constexpr int16_t PieceQueen = 5;
constexpr int16_t PieceKing = 6;

// Colour codes, also used as "side".
constexpr int16_t ColorWhite = 0;
constexpr int16_t ColorBlack = 1;
constexpr int16_t ColorNone = 2;

// MoveNode flag bits.
constexpr uint16_t MoveCapture = 0x02;
constexpr uint16_t MoveDraw = 0x04;
constexpr uint16_t MovePromote = 0x08;
constexpr uint16_t MoveCastle = 0x10;
constexpr uint16_t MoveEnPassant = 0x20;
constexpr uint16_t MoveExact = 0x40;
constexpr uint16_t MovePawnTo7th = 0x80;

// Capacities.
constexpr int kMaxPly = 30;       // per-ply tables
constexpr int kTreeSize = 2200;   // move tree; the search stops generating past entry 1900
constexpr int kTreeLimit = 1900;  // the search's own threshold
// A game under an interface holds this many records: more than the fifty-move rule lets any
// game last (under 11,900 plies), so every position a GUI can send fits.
constexpr int kMaxGamePlies = 12000;
constexpr int kGameListSize = 12100;  // room for such a game plus a search line
constexpr int kMaxGameRecords = 300;  // a console game holds at most this many records
constexpr int kHistorySize = 8192;

struct MoveNode {
  uint16_t fromSq;
  uint16_t toSq;
  int16_t moveScore;
  uint16_t replyMove;
  uint16_t moveFlags;
};

struct GameRecord {
  uint16_t packedMove;
  int16_t gameScore;
  uint16_t searchDepth;
  uint16_t elapsed;
  uint16_t takenPiece;
  uint16_t takenColor;
  uint32_t nodeCount;
  uint16_t moveFlags;  // kept in memory only, so take-back can restore promotions and en passant
  // The keys before the move, in memory only: unmaking puts them back instead of toggling.
  uint32_t keysBd = 0;
  uint32_t keysKey = 0;
};

struct HashKeyPair {
  uint32_t bdCode;
  uint32_t keyCode;
};

inline constexpr PackedMove PackMove(int from, int to) {
  return static_cast<PackedMove>(from * 256 + to);
}
inline constexpr Square MoveFrom(PackedMove packed) { return static_cast<Square>(packed >> 8); }
inline constexpr Square MoveTo(PackedMove packed) { return static_cast<Square>(packed & 0xFF); }

// Constant tables.
inline constexpr std::array<int16_t, 7> PieceValue = {0, 100, 350, 355, 550, 1100, 1200};
// One bit per kind, for the kinds that move along a line (Pdir).
constexpr int16_t kPawnBit = 1, kKnightBit = 2, kBishopBit = 4, kRookBit = 8, kQueenBit = 16,
                  kKingBit = 32;
inline constexpr std::array<int16_t, 7> pbit = {0,        kPawnBit,  kKnightBit, kBishopBit,
                                                kRookBit, kQueenBit, kKingBit};
// Attack-map bits of the attacking kinds, above the attacker count: knight and bishop share
// the minor-piece bit, so a mask can read either as a minor piece.
constexpr uint16_t kCtlPawn = 0x4000, kCtlKnight = 0x2000, kCtlBishop = 0x1000, kCtlMinor = 0x0800,
                   kCtlRook = 0x0400, kCtlQueen = 0x0200, kCtlKing = 0x0100;
constexpr uint16_t kCtlCount = 0x00FF;  // the number of attackers
inline constexpr std::array<uint16_t, 7> ControlBits = {
    0, kCtlPawn, kCtlKnight | kCtlMinor, kCtlBishop | kCtlMinor, kCtlRook, kCtlQueen, kCtlKing};
inline constexpr std::array<int16_t, 7> SlidingPiece = {0, 0, 0, 1, 1, 1, 0};
inline constexpr std::array<int16_t, 3> otherside = {1, 0, 2};
inline constexpr std::array<int16_t, 3> rank7 = {6, 1, 0};
inline constexpr std::array<int16_t, 16> Dir = {1,  16,  -1, -16, 15, 17,  -15, -17,
                                                14, -14, 18, -18, 31, -31, 33,  -33};
inline constexpr std::array<int16_t, 3> Dpwn = {4, 6, 0};

}  // namespace quorvane
