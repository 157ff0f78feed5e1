// The evaluation's own state: what the root examination prepares, the facts of the game, the
// context of the side being scored and what the leaf evaluation leaves for the search. One
// per engine object; the evaluation reads nothing else but the position and the few
// settings it is given.
#pragma once

#include <array>
#include <cstdint>

#include "board/glibc_rand.h"
#include "board/types.h"

namespace quorvane {

// What the examination of the root prepares for the evaluation: the stage, the weights that
// follow it (written only by UpdateWeights) and the square tables.
struct Weights {
  int16_t stage = 0, stage2 = 0;
  int16_t PawnBonus = 0, BishopBonus = 0, RookBonus = 0, PAWNSHIELD = 0, KCASTLD = 0,
          KNIGHTPOST = 0, KNIGHTSTRONG = 0, BISHOPSTRONG = 0, KATAK = 0, KHOPN = 0, KHOPNX = 0,
          KMOVD = 0, KSFTY = 0;
  std::array<int16_t, 64> Mwpawn{};
  std::array<int16_t, 64> Mbpawn{};
  std::array<std::array<int16_t, 64>, 2> Mknight{};
  std::array<std::array<int16_t, 64>, 2> Mbishop{};
  std::array<std::array<int16_t, 64>, 2> Mking{};
  std::array<std::array<int16_t, 64>, 2> Kfield{};
  std::array<uint64_t, 2> KfieldBits{};  // the squares whose Kfield entry is not 0
  int16_t KBNKsq = 0;
  int16_t wking = 0, bking = 0;
};

// Facts about the game that stay once seen (the piece-kind counts live with the position);
// a new game clears them.
struct GameFacts {
  int16_t Zwmtl = 0, Zbmtl = 0;  // the material the weights were last computed for
  std::array<int16_t, 2> Developed{};
  int16_t PawnStorm = 0;
};

// Context for the colour being scored, set by the caller, and the hanging pieces counted.
struct ScoringContext {
  int16_t c1 = 0, c2 = 1;
  const uint16_t* atk1 = nullptr;  // atak[c1]
  const uint16_t* atk2 = nullptr;  // atak[c2]
  const int16_t* PC1 = nullptr;    // PawnCnt[c1]
  const int16_t* PC2 = nullptr;    // PawnCnt[c2]
  int16_t EnemyKing = 0;
  uint64_t occupancy = 0;                   // both sides' pieces, bit n for square n
  uint8_t files1 = 0, files2 = 0;           // the files with a pawn of c1, of c2 (bit n: file n)
  uint64_t pawnReach1 = 0, pawnReach2 = 0;  // the squares the pawns of c1, of c2 attack
  std::array<int16_t, 2> hung{};
};
// What the leaf evaluation leaves for the search, per node and per ply.
struct LeafState {
  int16_t Xscore = 0;
  std::array<int16_t, kMaxPly> Pscore{};
  std::array<int16_t, kMaxPly> ChkFlag{};  // nonzero: the move at that ply gives check
  int16_t slk = 0;                         // a bare-king ending
  int16_t InChk = 0;                       // the side to move is in check
};
// The whole of it, so the short names read as members: ev.stage, ev.c1, ev.Pscore. The noise
// of "random" play is drawn from the context's own generator (glibc's rand(), as before, but
// one per engine object); the book's draw shares it.
struct EvalContext : Weights, GameFacts, ScoringContext, LeafState {
  GlibcRand noise;
};

}  // namespace quorvane
