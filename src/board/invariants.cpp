/*
 * Recomputes from board and color what the position otherwise keeps up to date move by move, and
 * describes the first difference found. CheckSquares walks the board once and fills a Recount,
 * CheckSide and CheckOccupancy hold that against the stored counters, lists and sets, and
 * BoardInconsistency runs them in order and compares the keys. CheckBoardInvariants turns a
 * difference into an abort.
 */
#include "board/invariants.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/keys.h"

namespace quorvane {

namespace {

// What a pass over the squares counts, to hold against the incremental counters.
struct Recount {
  // Pieces other than the king, as PieceCnt counts them: the king has slot 0 and the rest fill
  // slots 1 to PieceCnt.
  int16_t cnt[2] = {0, 0};
  int16_t m[2] = {0, 0};
  int16_t pm[2] = {0, 0};
  int16_t pawns[2][8] = {};
  int kings[2] = {0, 0};
  uint32_t bd = 0;
  uint32_t key = 0;
  uint64_t occ[2] = {0, 0};
  uint64_t kinds[7] = {};
};

// The squares one by one: real pieces of real colours, each where its list slot says.
std::string CheckSquares(const Position& pos, Recount& r) {
  char msg[160];
  for (int s = 0; s < 64; ++s) {
    const int c = pos.color[s];
    const int p = pos.board[s];
    if (c == ColorNone) {
      if (p == PieceNone) continue;
      std::snprintf(msg, sizeof msg, "square %d holds piece %d but no colour", s, p);
      return msg;
    }
    // Must come before the tallies, which use colour and piece as array indexes.
    if (c < 0 || c > 1 || p < PiecePawn || p > PieceKing) {
      std::snprintf(msg, sizeof msg, "square %d holds colour %d piece %d", s, c, p);
      return msg;
    }
    r.occ[c] |= uint64_t{1} << s;
    r.kinds[p] |= uint64_t{1} << s;
    // The king's PieceValue goes in too, so mtl has to include it.
    r.m[c] += PieceValue[p];
    if (p == PiecePawn) {
      r.pm[c] += 100;
      r.pawns[c][s % 8] += 1;
    }
    if (p == PieceKing) {
      r.kings[c] += 1;
    } else {
      r.cnt[c] += 1;
    }
    const int idx = pos.Pindex[s];
    // The range test guards the list lookup after it. Square and slot must name each other, or a
    // later capture would close up the list at the wrong place.
    if (idx < 0 || idx > 15 || pos.PieceList[c][idx] != s) {
      std::snprintf(msg, sizeof msg, "Pindex of square %d (%d) disagrees with the piece list", s,
                    idx);
      return msg;
    }
    // XOR gives the same result in any order, so a walk by square can match keys built up move by
    // move.
    r.bd ^= hashcode[c][p][s].bdCode;
    r.key ^= hashcode[c][p][s].keyCode;
  }
  return {};
}

// One side's king, counters, pawn files and list against the recount.
std::string CheckSide(const Position& pos, int c, const Recount& r) {
  char msg[160];
  if (r.kings[c] != 1) {
    std::snprintf(msg, sizeof msg, "side %d has %d kings", c, r.kings[c]);
    return msg;
  }
  if (r.cnt[c] != pos.PieceCnt[c] || r.m[c] != pos.mtl[c] || r.pm[c] != pos.pmtl[c]) {
    std::snprintf(msg, sizeof msg, "side %d counters: PieceCnt %d/%d mtl %d/%d pmtl %d/%d", c,
                  pos.PieceCnt[c], r.cnt[c], pos.mtl[c], r.m[c], pos.pmtl[c], r.pm[c]);
    return msg;
  }
  for (int f = 0; f < 8; ++f) {
    if (r.pawns[c][f] != pos.PawnCnt[c][f]) {
      std::snprintf(msg, sizeof msg, "side %d PawnCnt of file %d is %d, recount %d", c, f,
                    pos.PawnCnt[c][f], r.pawns[c][f]);
      return msg;
    }
  }
  if (pos.board[pos.PieceList[c][0]] != PieceKing || pos.color[pos.PieceList[c][0]] != c) {
    std::snprintf(msg, sizeof msg, "slot 0 of side %d is not its king", c);
    return msg;
  }
  // The count was matched above. As each square must point back to its own slot, no square can
  // fill two slots.
  for (int i = 1; i <= pos.PieceCnt[c]; ++i) {
    const int s = pos.PieceList[c][i];
    if (s < 0 || s > 63 || pos.color[s] != c || pos.Pindex[s] != i) {
      std::snprintf(msg, sizeof msg, "slot %d of side %d names square %d", i, c, s);
      return msg;
    }
  }
  return {};
}

// The occupancy sets kept by make and unmake against the recount.
std::string CheckOccupancy(const Position& pos, const Recount& r) {
  for (int c = 0; c < 2; ++c) {
    if (r.occ[c] != pos.occupied[c]) {
      char msg[160];
      std::snprintf(msg, sizeof msg, "side %d occupancy %016llx, recount %016llx", c,
                    static_cast<unsigned long long>(pos.occupied[c]),
                    static_cast<unsigned long long>(r.occ[c]));
      return msg;
    }
  }
  // These sets hold both colours together, so a piece in the wrong colour's set shows up only in
  // the loop above.
  for (int p = PiecePawn; p <= PieceKing; ++p) {
    if (r.kinds[p] != pos.kinds[p]) {
      char msg[160];
      std::snprintf(msg, sizeof msg, "piece %d squares %016llx, recount %016llx", p,
                    static_cast<unsigned long long>(pos.kinds[p]),
                    static_cast<unsigned long long>(r.kinds[p]));
      return msg;
    }
  }
  return {};
}

}  // namespace

std::string BoardInconsistency(const Position& pos) {
  Recount r;
  std::string bad = CheckSquares(pos, r);
  // Stops at the first fault; after a failed square walk the recount is only partly filled and
  // cannot be compared.
  for (int c = 0; c < 2 && bad.empty(); ++c) bad = CheckSide(pos, c, r);
  if (!bad.empty()) return bad;
  // With hashflag off, moves leave the keys alone, so they need not match the board.
  if (pos.hashflag && (r.bd != pos.hashbd || r.key != pos.hashkey)) {
    char msg[160];
    std::snprintf(msg, sizeof msg, "keys %08x/%08x, recomputed %08x/%08x", pos.hashbd, pos.hashkey,
                  r.bd, r.key);
    return msg;
  }
  return CheckOccupancy(pos, r);
}

void CheckBoardInvariants(const Position& pos) {
  const std::string what = BoardInconsistency(pos);
  if (!what.empty()) {
    std::fprintf(stderr, "board invariant broken: %s\n", what.c_str());
    std::abort();
  }
}

}  // namespace quorvane
