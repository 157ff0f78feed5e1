// The strong search's hand-made evaluation: a position scores the same for the side to move with
// the colours exchanged and with the board mirrored left to right; the pawn cache returns what a
// fresh evaluation finds; bare kings are driven to the edge, and material that cannot win scores
// little.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "strong/evaluation.h"
#include "strong_fixture.h"

namespace quorvane {
namespace {

const char* const kFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 9",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 13",
    "8/5pk1/6p1/3P4/1p3P2/1P4P1/5K2/8 w - - 0 45",
    "6k1/p4p1p/1p4p1/2pB4/2P5/1P3P2/P4KPP/3r4 b - - 0 30",
    "4k3/2P5/8/8/8/8/5p2/4K3 w - - 0 1",
};

// The same position with the colours exchanged (the board turned over).
std::string SwapColours(const std::string& fen) {
  std::string placement = fen.substr(0, fen.find(' '));
  std::string rest = fen.substr(fen.find(' ') + 1);
  std::string flipped, rank;
  for (char c : placement + "/") {
    if (c == '/') {
      flipped = rank + (flipped.empty() ? "" : "/") + flipped;
      rank.clear();
    } else {
      rank +=
          std::isalpha(static_cast<unsigned char>(c))
              ? (std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c))
              : c;
    }
  }
  const char side = rest[0] == 'w' ? 'b' : 'w';
  return flipped + " " + side + " - - 0 1";
}

// The same position mirrored left to right.
std::string MirrorFiles(const std::string& fen) {
  std::string placement = fen.substr(0, fen.find(' '));
  std::string rest = fen.substr(fen.find(' ') + 1);
  std::string out, rank;
  for (char c : placement + "/") {
    if (c == '/') {
      out += std::string(rank.rbegin(), rank.rend()) + "/";
      rank.clear();
    } else {
      rank += c;
    }
  }
  out.pop_back();
  return out + " " + rest[0] + " - - 0 1";
}

int Score(const std::string& fen) {
  test::Engine e;
  const int16_t side = test::SetFen(e.s, fen);
  strong::Evaluator evaluator;
  return evaluator.HandMade(strong::FromBoard(e.s.pos, side), side);
}

TEST(StrongEvalTest, SymmetricInColourAndFiles) {
  for (const char* fen : kFens) {
    const int score = Score(fen);
    EXPECT_EQ(Score(SwapColours(fen)), score) << fen;
    EXPECT_EQ(Score(MirrorFiles(fen)), score) << fen;
  }
}

TEST(StrongEvalTest, PawnCacheAgreesWithAFreshEvaluation) {
  test::Engine e;
  strong::Evaluator cached;
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* fen : kFens) {
      const int16_t side = test::SetFen(e.s, fen);
      strong::Evaluator fresh;
      EXPECT_EQ(cached.HandMade(strong::FromBoard(e.s.pos, side), side),
                fresh.HandMade(strong::FromBoard(e.s.pos, side), side))
          << fen;
    }
  }
}

TEST(StrongEvalTest, BareKingIsDrivenToTheEdge) {
  // White to move, with a queen: the black king in the corner scores more than in the centre.
  const int corner = Score("7k/8/8/8/8/8/3Q4/4K3 w - - 0 1");
  const int centre = Score("8/8/8/4k3/8/8/3Q4/4K3 w - - 0 1");
  EXPECT_GT(centre, 700);
  EXPECT_GT(corner, centre);
  // Bishop and knight: a corner of the bishop's colour (dark for c1) scores more than the other.
  const int right = Score("8/8/8/8/8/2K5/8/k1B1N3 w - - 0 1");
  const int wrong = Score("k7/8/2K5/8/8/8/8/2B1N3 w - - 0 1");
  EXPECT_GT(right, wrong);
}

TEST(StrongEvalTest, MaterialThatCannotWinScoresLittle) {
  // Against what a rook up scores, these endings of little winning chance score a fraction.
  const int rookUp = Score("4k3/8/8/8/8/8/8/1R2K3 w - - 0 1");
  EXPECT_GT(rookUp, 300);
  const char* const drawish[] = {
      "4k3/8/8/8/8/8/8/2R1K1b1 w - - 0 1",  // rook against bishop
      "4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1",   // two knights
      "4k3/8/8/3b4/8/8/8/4K1N1 w - - 0 1",  // minor against minor
  };
  for (const char* fen : drawish) EXPECT_LT(std::abs(Score(fen)), rookUp / 4) << fen;
}

}  // namespace
}  // namespace quorvane
