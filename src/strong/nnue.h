// The strong search's learned evaluation: a small network over the pieces on their squares.
//
// Each side has its own view of the board: 768 inputs (the piece's colour relative to the
// viewer, its kind and its square, the board turned over for black), feeding kHidden units of
// int16 (the accumulator). The output takes both sides' units, the side to move's first,
// clipped to [0, kQA], and weighs them with int16 weights into one int32 sum:
//   score = (sum + bias) * kScale / (kQA * kQB)   centipawns for the side to move.
// Every step is integer arithmetic, so the x86-64-v3 code (AVX2) and the portable code give
// the same score to the bit.
//
// An accumulator is refreshed from a position or brought from another by the piece-squares a
// move added and removed, so a search can keep one a ply and update it in make/unmake.
//
// The network file (what the trainer exports), little-endian:
// A network may instead learn a correction to the hand-made evaluation (version 2): its score is
// then added to that evaluation's.
//
//   "QVNN" | uint32 version (1, 2) | uint32 inputs (768) | uint32 hidden | uint32 scale |
//   uint32 QA | uint32 QB | uint32 payload bytes | uint32 FNV-1a hash of the payload |
//   payload: int16 w1[inputs][hidden], int16 b1[hidden], int16 w2[2][hidden], int32 b2
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "board/board.h"
#include "strong/position.h"

namespace quorvane::strong::nnue {

constexpr int kInputs = 768;
constexpr int kHidden = 256;
constexpr int kQA = 255;
constexpr int kQB = 1024;
constexpr int kScale = 400;
constexpr int kVersion = 1;            // the network's score alone
constexpr int kVersionOnHandMade = 2;  // added to the hand-made evaluation's
constexpr size_t kHeaderBytes = 36;
constexpr size_t kPayloadBytes = 2 * (kInputs * kHidden + kHidden + 2 * kHidden) + 4;
constexpr size_t kFileBytes = kHeaderBytes + kPayloadBytes;

struct Network {
  alignas(64) std::array<std::array<int16_t, kHidden>, kInputs> w1;
  alignas(64) std::array<int16_t, kHidden> b1;
  alignas(64) std::array<std::array<int16_t, kHidden>, 2> w2;  // [0]: the side to move's units
  int32_t b2 = 0;
  bool onHandMade = false;  // a correction to the hand-made evaluation (version 2)
};

struct Accumulator {
  alignas(64) std::array<std::array<int16_t, kHidden>, 2> v;  // [viewer]
};

// A piece on a square: kind PiecePawn..PieceKing, colour ColorWhite or ColorBlack, square 0..63.
struct PieceSquare {
  uint8_t piece, color, square;
};

// The input a piece feeds in viewer's half.
inline int FeatureIndex(int viewer, const PieceSquare& ps) {
  const int relative = ps.color == viewer ? 0 : 1;
  const int square = viewer == ColorWhite ? ps.square : ps.square ^ 56;
  return (relative * 6 + ps.piece - 1) * 64 + square;
}

// Both halves from the pieces of p.
void Refresh(const Network& net, const StrongPosition& p, Accumulator& acc);
// to = from with the added piece-squares put in and the removed ones taken out (to may be from).
void Update(const Network& net, const Accumulator& from, Accumulator& to, const PieceSquare* added,
            int addedCount, const PieceSquare* removed, int removedCount);
// The score in centipawns for side (to move).
int Output(const Network& net, const Accumulator& acc, int16_t side);
// Refresh and output: the score of p for side, from nothing kept.
int EvaluateFresh(const Network& net, const StrongPosition& p, int16_t side);

// The accumulator of the last position evaluated, brought to the next one by the pieces that
// differ (positions a search evaluates in a row are mostly a move or two apart), refreshed when
// many do or the network changed. One per search thread. (A stack of one a ply, each brought
// from its nearest evaluated ancestor's, changes fewer rows but measured 10-15% slower.)
class LastPosition {
 public:
  int Evaluate(const Network& net, const StrongPosition& p, int16_t side);

 private:
  const Network* net_ = nullptr;
  std::array<uint64_t, 12> sets_{};  // [colour * 6 + kind - 1]: the squares it was built from
  Accumulator acc_;
};

// Reads a network file's bytes: false with the reason, and *out untouched, for anything but a
// whole network of this build's shape whose weights keep every sum inside its integer type.
bool Parse(const uint8_t* data, size_t size, Network* out, std::string* fault);
// Reads the file at path as Parse does.
std::unique_ptr<Network> Load(const std::string& path, std::string* fault);

// The network built into the program (its file's bytes, checked at start).
const Network& Embedded();

constexpr const char* kBuiltIn = "<built-in>";
constexpr const char* kHandMade = "<internal-hce>";
// The evaluation a program starts with.
constexpr const char* kDefaultEvalFile = kBuiltIn;

// The evaluation one engine's strong search uses (its EvalFile option): the built-in network,
// one loaded from a file, or none (the hand-made evaluation). Each session keeps its own, so two
// in one process evaluate apart; the built-in network's weights are shared, read-only. Changed
// only between searches.
class EvalChoice {
 public:
  EvalChoice();
  EvalChoice(const EvalChoice&) = delete;
  EvalChoice& operator=(const EvalChoice&) = delete;

  // The network in use; null: the hand-made evaluation.
  const Network* Active() const { return active_; }
  // The value of the EvalFile option: kBuiltIn, kHandMade, or a file's path. False with the
  // reason, and the evaluation in use unchanged, when the file is no network.
  bool Set(const std::string& value, std::string* fault);
  // What the evaluation in use is, for the option's report.
  const std::string& Name() const { return name_; }

 private:
  std::unique_ptr<Network> loaded_;
  const Network* active_;
  std::string name_ = kDefaultEvalFile;
};

}  // namespace quorvane::strong::nnue
