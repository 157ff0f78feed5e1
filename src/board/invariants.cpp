#include "board/invariants.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/keys.h"

namespace quorvane {

std::string BoardInconsistency() {
  char msg[160];
  int16_t cnt[2] = {0, 0};
  int16_t m[2] = {0, 0};
  int16_t pm[2] = {0, 0};
  int16_t pawns[2][8] = {};
  int kings[2] = {0, 0};
  uint32_t bd = 0;
  uint32_t key = 0;
  for (int s = 0; s < 64; ++s) {
    const int c = color[s];
    const int p = board[s];
    if (c == ColorNone) {
      if (p != PieceNone) {
        std::snprintf(msg, sizeof msg, "square %d holds piece %d but no colour", s, p);
        return msg;
      }
      continue;
    }
    if (c < 0 || c > 1 || p < PiecePawn || p > PieceKing) {
      std::snprintf(msg, sizeof msg, "square %d holds colour %d piece %d", s, c, p);
      return msg;
    }
    m[c] += value[p];
    if (p == PiecePawn) {
      pm[c] += 100;
      pawns[c][s % 8] += 1;
    }
    if (p == PieceKing) {
      kings[c] += 1;
    } else {
      cnt[c] += 1;
    }
    const int idx = Pindex[s];
    if (idx < 0 || idx > 15 || PieceList[c][idx] != s) {
      std::snprintf(msg, sizeof msg, "Pindex of square %d (%d) disagrees with the piece list", s,
                    idx);
      return msg;
    }
    bd ^= hashcode[c][p][s].bdCode;
    key ^= hashcode[c][p][s].keyCode;
  }
  for (int c = 0; c < 2; ++c) {
    if (kings[c] != 1) {
      std::snprintf(msg, sizeof msg, "side %d has %d kings", c, kings[c]);
      return msg;
    }
    if (cnt[c] != PieceCnt[c] || m[c] != mtl[c] || pm[c] != pmtl[c]) {
      std::snprintf(msg, sizeof msg, "side %d counters: PieceCnt %d/%d mtl %d/%d pmtl %d/%d", c,
                    PieceCnt[c], cnt[c], mtl[c], m[c], pmtl[c], pm[c]);
      return msg;
    }
    for (int f = 0; f < 8; ++f) {
      if (pawns[c][f] != PawnCnt[c][f]) {
        std::snprintf(msg, sizeof msg, "side %d PawnCnt of file %d is %d, recount %d", c, f,
                      PawnCnt[c][f], pawns[c][f]);
        return msg;
      }
    }
    if (board[PieceList[c][0]] != PieceKing || color[PieceList[c][0]] != c) {
      std::snprintf(msg, sizeof msg, "slot 0 of side %d is not its king", c);
      return msg;
    }
    for (int i = 1; i <= PieceCnt[c]; ++i) {
      const int s = PieceList[c][i];
      if (s < 0 || s > 63 || color[s] != c || Pindex[s] != i) {
        std::snprintf(msg, sizeof msg, "slot %d of side %d names square %d", i, c, s);
        return msg;
      }
    }
  }
  if (hashflag && (bd != hashbd || key != hashkey)) {
    std::snprintf(msg, sizeof msg, "keys %08x/%08x, recomputed %08x/%08x", hashbd, hashkey, bd,
                  key);
    return msg;
  }
  return {};
}

void CheckBoardInvariants() {
  const std::string what = BoardInconsistency();
  if (!what.empty()) {
    std::fprintf(stderr, "board invariant broken: %s\n", what.c_str());
    std::abort();
  }
}

}  // namespace quorvane
