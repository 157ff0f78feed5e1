// Shared types, codes and constant tables of the board.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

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
constexpr int kMaxPly = 30;           // per-ply tables
constexpr int kTreeSize = 2200;       // move tree; the search stops generating past entry 1900
constexpr int kTreeLimit = 1900;      // the search's own threshold
constexpr int kMaxGamePlies = 2000;    // a game under an interface holds this many records
constexpr int kGameListSize = 2100;    // room for such a game plus a search line
constexpr int kMaxGameRecords = 300;   // a console game holds at most this many records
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
};

struct HashKeyPair {
  uint32_t bdCode;
  uint32_t keyCode;
};

inline constexpr uint16_t PackMove(int from, int to) {
  return static_cast<uint16_t>(from * 256 + to);
}
inline constexpr int16_t MoveFrom(uint16_t packed) { return static_cast<int16_t>(packed >> 8); }
inline constexpr int16_t MoveTo(uint16_t packed) { return static_cast<int16_t>(packed & 0xFF); }

// Constant tables.
inline constexpr std::array<int16_t, 7> value = {0, 100, 350, 355, 550, 1100, 1200};
inline constexpr std::array<int16_t, 7> pbit = {0, 1, 2, 4, 8, 16, 32};
inline constexpr std::array<uint16_t, 7> control = {0x0000, 0x4000, 0x2800, 0x1800,
                                                    0x0400, 0x0200, 0x0100};
inline constexpr std::array<int16_t, 7> sweep = {0, 0, 0, 1, 1, 1, 0};
inline constexpr std::array<int16_t, 3> otherside = {1, 0, 2};
inline constexpr std::array<int16_t, 3> rank7 = {6, 1, 0};
inline constexpr std::array<int16_t, 16> Dir = {1,  16,  -1, -16, 15, 17,  -15, -17,
                                                14, -14, 18, -18, 31, -31, 33,  -33};
inline constexpr std::array<int16_t, 3> Dpwn = {4, 6, 0};

}  // namespace quorvane
