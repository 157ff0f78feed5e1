// The chances a strong-search score stands for: per mille that add up, rising with the score,
// the same for either side, and the fitted model sensible over every material count.
#include <gtest/gtest.h>

#include "board/board.h"
#include "strong/wdl.h"

namespace quorvane::strong {
namespace {

TEST(StrongWdlTest, ChancesAddUpRiseWithTheScoreAndMirror) {
  for (int material : {0, 10, 17, 30, 45, 60, 78, 90}) {
    Wdl before{0, 0, 1000};
    for (int score = -3000; score <= 3000; score += 25) {
      const Wdl w = WdlOfScore(score, material);
      ASSERT_EQ(w.win + w.draw + w.loss, 1000) << score << " " << material;
      ASSERT_GE(w.draw, 0);
      EXPECT_GE(w.win, before.win) << score << " " << material;
      EXPECT_LE(w.loss, before.loss) << score << " " << material;
      const Wdl mirror = WdlOfScore(-score, material);
      EXPECT_EQ(w.win, mirror.loss) << score << " " << material;
      before = w;
    }
    // A level score is as likely won as lost, and a large one all but certain.
    const Wdl even = WdlOfScore(0, material);
    EXPECT_EQ(even.win, even.loss);
    EXPECT_GE(WdlOfScore(2000, material).win, 990) << material;
    EXPECT_GE(WdlOfScore(-2000, material).loss, 990) << material;
    // A small edge is more often not won (the score of even odds for a win lies well above
    // it), and scores beyond the clamp change nothing.
    EXPECT_LT(WdlOfScore(30, material).win, 500) << material;
    EXPECT_EQ(WdlOfScore(9000, material).win, WdlOfScore(4000, material).win);
  }
}

TEST(StrongWdlTest, MaterialCountsBothSidesPiecesAndPawns) {
  Position start;
  PlaceStartingPieces(start);
  EXPECT_EQ(WdlMaterial(start.board), 78);
  std::array<int16_t, 64> bare{};
  bare[4] = PieceKing;
  bare[60] = PieceKing;
  EXPECT_EQ(WdlMaterial(bare), 0);
  bare[10] = PieceQueen;
  bare[20] = PieceKnight;
  bare[30] = PiecePawn;
  EXPECT_EQ(WdlMaterial(bare), 13);
}

}  // namespace
}  // namespace quorvane::strong
