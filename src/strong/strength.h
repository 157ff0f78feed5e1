// Playing weaker on purpose (UCI_LimitStrength, UCI_Elo): at about a rating on Stockfish's
// UCI_Elo scale, by a node limit that grows with the rating and a move chosen now and then
// among the best few lines, a little worse than the best by a margin that shrinks as the
// rating grows, so the moves stay those a player might choose. The node limits were
// calibrated by matches against Stockfish limited to the same rating (README.md).
#pragma once

#include <cstdint>
#include <random>

namespace quorvane::strong {

constexpr int kMinElo = 1350;
constexpr int kMaxElo = 2850;

struct StrengthLimit {
  uint64_t nodes = 0;  // per move, all threads together; 0: none
  int lines = 1;       // the lines searched to choose among
  int marginCp = 0;    // a line this much worse than the best is never chosen
  int spreadCp = 0;    // how fast the chance of a worse line falls with its distance
};

// elo: kMinElo..kMaxElo (clamped).
StrengthLimit LimitForElo(int elo);

// The line to play among count lines scored best first: 0 for the best.
int ChooseLine(const int* scores, int count, const StrengthLimit& limit, std::mt19937& rng);

}  // namespace quorvane::strong
