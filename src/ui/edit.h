// Board editor, take-back and diagnostic commands.
#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

void EditBoard();
void Undo();
void SetDepthCommand();
void SetContemptCommand();
void ShowPositionValues();  // "p"
void DebugValues();         // "debug"
void TestSpeed();           // "test"

// The position with everything InitializeStats derives from it. Restoring a snapshot puts
// back the piece lists in their old order too, which decides the order of generated moves.
struct PositionSnapshot {
  std::array<int16_t, 64> board, color, Pindex;
  std::array<std::array<int16_t, 16>, 2> PieceList;
  std::array<int16_t, 2> PieceCnt, mtl, pmtl;
  std::array<std::array<int16_t, 8>, 2> PawnCnt;
  uint32_t hashkey, hashbd;
  int16_t epsquare;
};
PositionSnapshot TakeSnapshot();
void RestoreSnapshot(const PositionSnapshot& s);

// True when every square holds a real piece of a real colour or nothing, each side has
// exactly one king and at most 16 pieces, and no pawn stands on the first or last rank.
bool PlacementIsSound(const std::array<int16_t, 64>& pieces, const std::array<int16_t, 64>& colors);

// True when each king is attacked by the other side: no side to move makes that legal.
// Reads the current board after InitializeStats.
bool BothKingsAttacked();

}  // namespace quorvane
