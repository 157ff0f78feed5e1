// quorvane_tune: fits the strong evaluation's weights to game results (a Texel-style fit).
//
//   quorvane_tune --out src/strong/eval_weights.h POSITIONS [ITERATIONS [LAMBDA [K]]]
//   quorvane_tune --explain FEN      each term group's share of the position's score
// (built by "cmake --build build --target quorvane_tune").
//
// POSITIONS holds one position a line, "FEN;score;move;result": the score and move of the
// engine that played it (the score in centipawns for the side to move), the game's result for
// white (1, 0.5 or 0). Positions in check, those whose move was a capture or a promotion,
// those with a winning capture, mate scores and bare kings are left out: the fit wants quiet
// positions, whose evaluation the search would trust. The fit minimises the mean squared
// difference between the result and the evaluation's expected score, 1 / (1 + 10^(-K s / 400)),
// with K given (so the scale of the weights stays put from fit to fit) or chosen for the
// starting weights, by Adam over the whole set, LAMBDA pulling each weight towards its
// starting value; a tenth of the games is kept aside to show that the fit generalises. The new
// weights are written to the --out file, whole or not at all: the file is written beside it
// under another name and renamed over it once complete, so a fit that fails (no positions,
// weights that diverged, a full disk) leaves the old file as it was and says so, with a
// non-zero exit status.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "strong/eval_terms.h"
#include "strong/eval_weights.h"
#include "strong/evaluation.h"
#include "strong/movegen.h"

namespace quorvane::strong {
namespace {

constexpr int kThreads = 4;
constexpr int kParams = 2 * kFeatureCount + kKdCount;  // mg, eg of each feature; danger units

struct Term {
  uint16_t feature;
  int16_t count;  // white's count less black's
};

struct Sample {
  uint32_t first, last;                                // its terms
  std::array<std::array<int8_t, kKdCount>, 2> danger;  // [defender]
  float mgShare, egShare;                              // phase / 24, scale * (24 - phase) / 24
  float result;
};

// Records each term's count instead of summing weights.
struct RecordSink {
  std::array<int, kFeatureCount> counts{};
  std::array<KingDangerCounts, 2> danger{};
  void Add(int feature, int16_t side, int count) {
    counts[feature] += side == ColorWhite ? count : -count;
  }
  void KingDanger(int16_t defender, const KingDangerCounts& x) { danger[defender] = x; }
};

bool Load(const FenPosition& f, Position* p) {
  *p = Position{};
  p->board = f.board;
  p->color = f.color;
  p->epsquare = f.epsquare;
  for (int s = 0; s < 64; ++s) {
    if (f.color[s] == ColorNone) continue;
    p->occupied[f.color[s]] |= Bit(s);
    p->kinds[f.board[s]] |= Bit(s);
    if (f.board[s] == PieceKing) p->PieceList[f.color[s]][0] = static_cast<int16_t>(s);
  }
  return true;
}

bool InCheck(const Position& p, int16_t side) {
  const int king = LowestSquare(p.kinds[PieceKing] & p.occupied[side]);
  const SquareSet occ = p.occupied[ColorWhite] | p.occupied[ColorBlack];
  return (AttackersOf(p, king, occ) & p.occupied[otherside[side]]) != 0;
}

bool HasWinningCapture(const Position& p, int16_t side) {
  MoveList list;
  GenerateNoisy(p, side, list);
  for (int i = 0; i < list.count; ++i) {
    if (SeeAtLeast(p, list.items[i].move, 1)) return true;
  }
  return false;
}

bool NoisyMove(const Position& p, const std::string& move) {
  if (move.size() < 4) return true;
  if (move.size() > 4) return true;  // a promotion
  const int from = (move[0] - 'a') + 8 * (move[1] - '1'),
            to = (move[2] - 'a') + 8 * (move[3] - '1');
  if (from < 0 || from > 63 || to < 0 || to > 63) return true;
  if (p.color[to] != ColorNone) return true;
  return p.board[from] == PiecePawn && (from & 7) != (to & 7);  // en passant
}

struct Data {
  std::vector<Term> terms;
  std::vector<Sample> train, check;
};

// Reads the positions; games (runs of positions with one result and rising move numbers) go
// whole to the training or the check set.
bool Read(const char* path, Data& data) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line, lastResult;
  int game = 0, lastFull = 1 << 30;
  size_t read = 0, kept = 0;
  while (std::getline(in, line)) {
    ++read;
    std::vector<std::string> field;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ';');) field.push_back(f);
    if (field.size() != 4) continue;
    FenPosition f;
    std::string fault;
    if (!ParseFen(field[0], &f, &fault)) continue;
    if (f.fullmoveNumber < lastFull || field[3] != lastResult) ++game;
    lastFull = f.fullmoveNumber;
    lastResult = field[3];
    const int score = std::atoi(field[1].c_str());
    if (std::abs(score) > 2000) continue;
    Position p;
    Load(f, &p);
    if (InCheck(p, f.sideToMove) || NoisyMove(p, field[2]) || HasWinningCapture(p, f.sideToMove)) {
      continue;
    }
    const StrongPosition sp = FromBoard(p, f.sideToMove);
    if (BareKingBonus(sp) != 0) continue;
    RecordSink sink;
    PawnFacts facts;
    PawnTerms(sp, sink, facts);
    PieceTerms(sp, f.sideToMove, facts, sink);
    // The end game's scale follows the side the starting weights see ahead.
    int eg = 0;
    for (int i = 0; i < kFeatureCount; ++i) eg += kEvalWeights[i].eg * sink.counts[i];
    const int scale = EndgameScale(sp, eg >= 0 ? ColorWhite : ColorBlack);
    const int phase = Phase(sp);
    Sample s;
    s.first = static_cast<uint32_t>(data.terms.size());
    for (int i = 0; i < kFeatureCount; ++i) {
      if (sink.counts[i] != 0) {
        data.terms.push_back({static_cast<uint16_t>(i), static_cast<int16_t>(sink.counts[i])});
      }
    }
    s.last = static_cast<uint32_t>(data.terms.size());
    for (int side = 0; side < 2; ++side) {
      for (int j = 0; j < kKdCount; ++j) {
        s.danger[side][j] = static_cast<int8_t>(std::clamp(sink.danger[side][j], -127, 127));
      }
    }
    s.mgShare = static_cast<float>(phase) / kPhaseMax;
    s.egShare = static_cast<float>(scale) / kScaleNormal * (kPhaseMax - phase) / kPhaseMax;
    s.result = static_cast<float>(std::atof(field[3].c_str()));
    (game % 10 == 0 ? data.check : data.train).push_back(s);
    ++kept;
  }
  std::fprintf(stderr, "read %zu positions, kept %zu (%zu for the fit, %zu to check)\n", read, kept,
               data.train.size(), data.check.size());
  return true;
}

struct Model {
  std::vector<double> w;  // mg of each feature, eg of each feature, danger units
  Model() : w(kParams) {
    for (int i = 0; i < kFeatureCount; ++i) {
      w[i] = kEvalWeights[i].mg;
      w[kFeatureCount + i] = kEvalWeights[i].eg;
    }
    for (int j = 0; j < kKdCount; ++j) w[2 * kFeatureCount + j] = kKingDangerWeights[j];
  }

  // The score for white; with grad, adds dLoss/dScore times dScore/dw to it.
  double Score(const Data& d, const Sample& s, std::vector<double>* grad, double dLoss) const {
    double mg = 0, eg = 0;
    for (uint32_t t = s.first; t < s.last; ++t) {
      mg += w[d.terms[t].feature] * d.terms[t].count;
      eg += w[kFeatureCount + d.terms[t].feature] * d.terms[t].count;
    }
    double danger[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      double u = 0;
      for (int j = 0; j < kKdCount; ++j) u += w[2 * kFeatureCount + j] * s.danger[side][j];
      danger[side] = u;
      if (u > 0) {
        const double sign = side == ColorWhite ? -1 : 1;
        mg += sign * u * u / kDangerMgDivisor;
        eg += sign * u / kDangerEgDivisor;
      }
    }
    const double score = mg * s.mgShare + eg * s.egShare;
    if (grad) {
      std::vector<double>& g = *grad;
      for (uint32_t t = s.first; t < s.last; ++t) {
        g[d.terms[t].feature] += dLoss * d.terms[t].count * s.mgShare;
        g[kFeatureCount + d.terms[t].feature] += dLoss * d.terms[t].count * s.egShare;
      }
      for (int side = 0; side < 2; ++side) {
        const double u = danger[side];
        if (u <= 0) continue;
        const double sign = side == ColorWhite ? -1 : 1;
        const double du =
            sign * (2 * u / kDangerMgDivisor * s.mgShare + s.egShare / kDangerEgDivisor);
        for (int j = 0; j < kKdCount; ++j)
          g[2 * kFeatureCount + j] += dLoss * du * s.danger[side][j];
      }
    }
    return score;
  }
};

double Sigmoid(double k, double score) { return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0)); }

// The mean squared error over a set; with grad, its gradient too.
double Error(const Model& m, const Data& d, const std::vector<Sample>& set, double k,
             std::vector<double>* grad) {
  std::vector<std::vector<double>> grads(kThreads, std::vector<double>(grad ? kParams : 0));
  std::vector<double> sums(kThreads);
  std::vector<std::thread> pool;
  for (int t = 0; t < kThreads; ++t) {
    pool.emplace_back([&, t] {
      double sum = 0;
      for (size_t i = t; i < set.size(); i += kThreads) {
        const Sample& s = set[i];
        const double e = Sigmoid(k, m.Score(d, s, nullptr, 0));
        sum += (s.result - e) * (s.result - e);
        if (grad) {
          const double dLoss = -2 * (s.result - e) * e * (1 - e) * k * std::log(10.0) / 400.0;
          m.Score(d, s, &grads[t], dLoss);
        }
      }
      sums[t] = sum;
    });
  }
  for (auto& th : pool) th.join();
  double total = 0;
  for (int t = 0; t < kThreads; ++t) total += sums[t];
  if (grad) {
    grad->assign(kParams, 0);
    for (int t = 0; t < kThreads; ++t) {
      for (int i = 0; i < kParams; ++i) (*grad)[i] += grads[t][i] / set.size();
    }
  }
  return total / set.size();
}

double FitK(const Model& m, const Data& d) {
  double lo = 0.2, hi = 3.0;
  for (int i = 0; i < 40; ++i) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (Error(m, d, d.train, a, nullptr) < Error(m, d, d.train, b, nullptr)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  return (lo + hi) / 2;
}

// Adam over the whole set; lambda pulls each weight towards its starting value, so that a term
// the positions rarely show keeps a sensible weight.
void Fit(Model& m, const Data& d, double k, int iterations, double lambda) {
  const std::vector<double> start = m.w;
  std::vector<double> grad, mom(kParams, 0), vel(kParams, 0);
  const double beta1 = 0.9, beta2 = 0.999;
  for (int it = 1; it <= iterations; ++it) {
    const double e = Error(m, d, d.train, k, &grad);
    for (int i = 0; i < kParams; ++i) grad[i] += lambda * (m.w[i] - start[i]);
    for (int i = 0; i < kParams; ++i) {
      const double rate = i >= 2 * kFeatureCount ? 2.0 : 1.0;
      mom[i] = beta1 * mom[i] + (1 - beta1) * grad[i];
      vel[i] = beta2 * vel[i] + (1 - beta2) * grad[i] * grad[i];
      const double mh = mom[i] / (1 - std::pow(beta1, it)), vh = vel[i] / (1 - std::pow(beta2, it));
      m.w[i] -= rate * mh / (std::sqrt(vh) + 1e-12);
    }
    if (it % 50 == 0 || it == 1) {
      std::fprintf(stderr, "iteration %d: fit %.6f check %.6f\n", it, e,
                   Error(m, d, d.check, k, nullptr));
    }
  }
}

int Round(double v) { return static_cast<int>(std::lround(std::clamp(v, -32000.0, 32000.0))); }

// Appends printf-style text to out.
void Put(std::string* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buf[512];
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n > 0) out->append(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

// The weights as eval_weights.h holds them.
std::string WeightsFile(const Model& m, size_t positions, double error, const std::string& from) {
  std::string out;
  Put(&out,
      "// The strong evaluation's weights (middle game, end game), written by quorvane_tune\n");
  Put(&out,
      "// (bench/tune): fitted to the results of %zu quiet positions, mean squared error %.6f.\n",
      positions, error);
  Put(&out, "// Fitted with: %s\n", from.c_str());
  Put(&out, "#pragma once\n\n#include <cstdint>\n\n#include \"strong/eval_terms.h\"\n\n");
  // The tables keep the rows written here, one feature group under its name.
  Put(&out, "namespace quorvane::strong {\n\n// clang-format off\n");
  Put(&out, "inline constexpr Weight kEvalWeights[] = {\n");
  for (const FeatureGroup& g : kFeatureGroups) {
    Put(&out, "    // %s\n", g.name);
    std::string row = "   ";
    for (int i = g.first; i < g.first + g.count; ++i) {
      char item[40];
      std::snprintf(item, sizeof item, " {%d, %d},", Round(m.w[i]), Round(m.w[kFeatureCount + i]));
      if (row.size() + std::string(item).size() > 100) {
        Put(&out, "%s\n", row.c_str());
        row = "   ";
      }
      row += item;
    }
    Put(&out, "%s\n", row.c_str());
  }
  Put(&out,
      "};\nstatic_assert(sizeof(kEvalWeights) / sizeof(kEvalWeights[0]) == kFeatureCount);\n\n");
  Put(&out,
      "// zone attacks by knight, bishop, rook, queen; safe checks by the same; attackers; weak\n");
  Put(&out,
      "// squares; no queen; a constant\ninline constexpr int16_t kKingDangerWeights[] = {\n   ");
  for (int j = 0; j < kKdCount; ++j) {
    Put(&out, " %d%s", Round(m.w[2 * kFeatureCount + j]), j + 1 < kKdCount ? "," : "};\n");
  }
  Put(&out,
      "static_assert(sizeof(kKingDangerWeights) / sizeof(kKingDangerWeights[0]) == kKdCount);\n");
  Put(&out, "// clang-format on\n\n}  // namespace quorvane::strong\n");
  return out;
}

bool AllFinite(const Model& m) {
  for (int i = 0; i < kParams; ++i) {
    if (!std::isfinite(m.w[i])) return false;
  }
  return true;
}

// Writes text to path whole or not at all; false, with the reason in *fault, when it could not.
bool WriteWhole(const std::string& path, const std::string& text, std::string* fault) {
  const std::string temp = path + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) {
    *fault = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int savedErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    *fault = "cannot write " + temp + ": " + std::strerror(written ? errno : savedErrno);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    *fault = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Each group's share of a position's score (white's view, centipawns, phase blended), to see
// what the evaluation makes of it.
int Explain(const std::string& fen) {
  FenPosition f;
  std::string fault;
  if (!ParseFen(fen, &f, &fault)) {
    std::fprintf(stderr, "quorvane_tune: %s\n", fault.c_str());
    return 1;
  }
  Position board;
  Load(f, &board);
  const StrongPosition p = FromBoard(board, f.sideToMove);
  RecordSink sink;
  PawnFacts facts;
  PawnTerms(p, sink, facts);
  PieceTerms(p, f.sideToMove, facts, sink);
  const int phase = Phase(p);
  Evaluator evaluator;
  const int score = evaluator.Evaluate(p, f.sideToMove);
  std::printf("phase %d, score %d for the side to move\n", phase, score);
  for (const FeatureGroup& g : kFeatureGroups) {
    double mg = 0, eg = 0;
    for (int i = g.first; i < g.first + g.count; ++i) {
      mg += kEvalWeights[i].mg * sink.counts[i];
      eg += kEvalWeights[i].eg * sink.counts[i];
    }
    if (mg == 0 && eg == 0) continue;
    std::printf("%-55s mg %6.0f eg %6.0f blended %6.0f\n", g.name, mg, eg,
                (mg * phase + eg * (kPhaseMax - phase)) / kPhaseMax);
  }
  for (int side = 0; side < 2; ++side) {
    int d = 0;
    std::printf("%s king danger counts:", side == ColorWhite ? "white" : "black");
    for (int j = 0; j < kKdCount; ++j) {
      std::printf(" %d", sink.danger[side][j]);
      d += kKingDangerWeights[j] * sink.danger[side][j];
    }
    std::printf(" -> danger %d, mg %d\n", d, d > 0 ? d * d / kDangerMgDivisor : 0);
  }
  return 0;
}

}  // namespace
}  // namespace quorvane::strong

int Fail(const std::string& why) {
  std::fprintf(stderr, "quorvane_tune: %s\n", why.c_str());
  return 1;
}

int main(int argc, char** argv) {
  using namespace quorvane::strong;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--explain") return Explain(args[1]);
  if (args.size() < 3 || args.size() > 6 || args[0] != "--out" || args[1].empty()) {
    std::fprintf(stderr,
                 "usage: quorvane_tune --out FILE POSITIONS [ITERATIONS [LAMBDA [K]]]\n"
                 "       quorvane_tune --explain FEN\n"
                 "FILE (src/strong/eval_weights.h) is replaced only by a complete fit.\n");
    return 2;
  }
  const std::string out = args[1], positions = args[2];
  const int iterations = args.size() > 3 ? std::atoi(args[3].c_str()) : 2000;
  const double lambda = args.size() > 4 ? std::atof(args[4].c_str()) : 1e-7;
  const double fixedK = args.size() > 5 ? std::atof(args[5].c_str()) : 0;
  if (iterations <= 0) return Fail("ITERATIONS must be a positive number: " + args[3]);
  if (!std::isfinite(lambda) || lambda < 0) return Fail("LAMBDA must be 0 or more: " + args[4]);
  if (!std::isfinite(fixedK) || fixedK < 0) return Fail("K must be 0 (fit it) or more: " + args[5]);
  Data data;
  if (!Read(positions.c_str(), data) || data.train.empty() || data.check.empty()) {
    return Fail("no positions in " + positions + ": " + out + " left as it was");
  }
  Model m;
  // A K of one's own keeps the scale of the weights from fit to fit (a pawn near 100).
  const double k = fixedK > 0 ? fixedK : FitK(m, data);
  std::fprintf(stderr, "K %.4f: fit %.6f check %.6f\n", k, Error(m, data, data.train, k, nullptr),
               Error(m, data, data.check, k, nullptr));
  Fit(m, data, k, iterations, lambda);
  const double error = Error(m, data, data.check, k, nullptr);
  if (!AllFinite(m) || !std::isfinite(error)) {
    return Fail("the fit diverged (weights not finite): " + out + " left as it was");
  }
  char from[512];
  std::snprintf(from, sizeof from, "quorvane_tune --out %s %s %d %g %g (K %.4f)", out.c_str(),
                positions.c_str(), iterations, lambda, fixedK, k);
  std::string fault;
  if (!WriteWhole(out, WeightsFile(m, data.train.size(), error, from), &fault)) {
    return Fail(fault + ": " + out + " left as it was");
  }
  std::fprintf(stderr, "wrote %s\n", out.c_str());
  return 0;
}
