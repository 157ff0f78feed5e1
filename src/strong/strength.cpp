#include "strong/strength.h"

#include <algorithm>
#include <cmath>

#include "strong/score.h"

namespace quorvane::strong {

namespace {

// The node limit at each rating, from matches against Stockfish at 10 s + 0.1 s (README.md):
// 1500, 1800, 2200 and 2600 measured; from about 2400 the clock limits first. Between them,
// geometric.
struct Anchor {
  int elo;
  double nodes;
};
constexpr Anchor kAnchors[] = {
    {1350, 400}, {1500, 2500}, {1800, 12000}, {2200, 100000}, {2600, 8000000}, {2850, 16000000},
};

double NodesAt(int elo) {
  for (size_t i = 1; i < std::size(kAnchors); ++i) {
    const Anchor& lo = kAnchors[i - 1];
    const Anchor& hi = kAnchors[i];
    if (elo > hi.elo) continue;
    const double t = static_cast<double>(elo - lo.elo) / (hi.elo - lo.elo);
    return std::exp(std::log(lo.nodes) + t * (std::log(hi.nodes) - std::log(lo.nodes)));
  }
  return kAnchors[std::size(kAnchors) - 1].nodes;
}

}  // namespace

StrengthLimit LimitForElo(int elo) {
  elo = std::clamp(elo, kMinElo, kMaxElo);
  const double below = static_cast<double>(kMaxElo - elo) / (kMaxElo - kMinElo);  // 1..0
  // Wide choices for the weakest, fewer and closer ones above, none from 2400 on (there the
  // node limit alone, and then the clock, decides).
  const double fade = std::clamp((2400.0 - elo) / 600.0, 0.0, 1.0);
  const double weakness = below * below * fade;
  StrengthLimit l;
  l.nodes = static_cast<uint64_t>(std::llround(NodesAt(elo)));
  l.marginCp = static_cast<int>(std::lround(200 * weakness));
  // Lines only to choose among: with no margin left they would cost the search for nothing.
  l.lines = l.marginCp > 0 ? 4 : 1;
  l.spreadCp = static_cast<int>(std::lround(10 + 70 * weakness));
  return l;
}

int ChooseLine(const int* scores, int count, const StrengthLimit& limit, std::mt19937& rng) {
  if (count <= 1 || limit.marginCp <= 0) return 0;
  // A mate found is played, and a line that runs into one is never chosen instead.
  if (IsMateScore(scores[0])) return 0;
  double weights[8];
  double total = 0;
  int usable = 0;
  for (int i = 0; i < count && i < 8; ++i) {
    const int behind = scores[0] - scores[i];
    if (IsMateScore(scores[i]) || behind > limit.marginCp) break;
    weights[i] = std::exp(-static_cast<double>(behind) / limit.spreadCp);
    total += weights[i];
    usable = i + 1;
  }
  double pick = std::uniform_real_distribution<double>(0, total)(rng);
  for (int i = 0; i < usable; ++i) {
    pick -= weights[i];
    if (pick < 0) return i;
  }
  return 0;
}

}  // namespace quorvane::strong
