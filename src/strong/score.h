// The strong search's scores: centipawns, and mates counted in plies from the root in the
// same range the classic search uses (9999 - plies), so every front end reads them alike.
#pragma once

#include "board/types.h"

namespace quorvane::strong {

constexpr int kMaxPly = 100;                 // the deepest line the strong search follows
constexpr int kMate = kNoReply;              // mated at the root would score -kMate
constexpr int kMateBound = kMate - kMaxPly;  // at or beyond: a forced mate
constexpr int kInfinite = kMate + 1;
constexpr int kEvalLimit = 8000;  // evaluations are held inside this, well short of mates

inline int MatedIn(int ply) { return -kMate + ply; }
inline int MateIn(int ply) { return kMate - ply; }
inline bool IsMateScore(int score) { return score >= kMateBound || score <= -kMateBound; }

}  // namespace quorvane::strong
