#include "board/attacks.h"

#include <cstdlib>

#include "board/board.h"

namespace quorvane {

int16_t SquareDistance(int16_t a, int16_t b) {
  const int dr = std::abs(row[a] - row[b]);
  const int dc = std::abs(column[a] - column[b]);
  return static_cast<int16_t>(dr > dc ? dr : dc);
}

int16_t SqAtakd(int16_t square, int16_t side) {
  const int m = map[square];
  // Pawns attack from the two squares diagonally behind the target, as seen from side.
  const int p1 = side == ColorBlack ? m + 15 : m - 15;
  const int p2 = side == ColorBlack ? m + 17 : m - 17;
  for (int u : {p1, p2}) {
    if ((u & 0x88) == 0) {
      const int t = unmap[u];
      if (board[t] == PiecePawn && color[t] == side) return 1;
    }
  }
  if (SquareDistance(square, PieceList[side][0]) == 1) return 1;
  for (int i = 1; i <= PieceCnt[side]; ++i) {
    const int s = PieceList[side][i];
    const int piece = board[s];
    if (piece == PiecePawn) continue;
    const int d = map[s];
    const int step = Dcode[std::abs(d - m)];
    if (step == 0 || (Pdir[step] & pbit[piece]) == 0) continue;
    if (piece == PieceKnight) return 1;
    const int signedStep = m < d ? -step : step;
    int u = d + signedStep;
    while (u != m && color[unmap[u]] == ColorNone) u += signedStep;
    if (u == m) return 1;
  }
  return 0;
}

void ataks(int16_t side, std::array<uint16_t, 64>& a) {
  a.fill(0);
  Dstart[PiecePawn] = Dpwn[side];
  Dstop[PiecePawn] = static_cast<int16_t>(Dpwn[side] + 1);
  for (int i = 0; i <= PieceCnt[side]; ++i) {
    const int s = PieceList[side][i];
    const int piece = board[s];
    const uint16_t c = control[piece];
    const int m = map[s];
    if (sweep[piece]) {
      for (int d = Dstart[piece]; d <= Dstop[piece]; ++d) {
        for (int u = m + Dir[d]; (u & 0x88) == 0; u += Dir[d]) {
          const int q = unmap[u];
          a[q] = static_cast<uint16_t>((a[q] + 1) | c);
          if (color[q] != ColorNone) break;
        }
      }
    } else {
      for (int d = Dstart[piece]; d <= Dstop[piece]; ++d) {
        const int u = m + Dir[d];
        if ((u & 0x88) == 0) {
          const int q = unmap[u];
          a[q] = static_cast<uint16_t>((a[q] + 1) | c);
        }
      }
    }
  }
}

}  // namespace quorvane
