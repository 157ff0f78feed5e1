// The FEN writer: placement, side, castling rights as the engine keeps them, en passant only
// when it can be taken, the counters.
#include "board/fen.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "board/board.h"
#include "helpers.h"
#include "support/position.h"

namespace quorvane {
namespace {

using Fen = boardtest::BoardTest;

using boardtest::Play;
using boardtest::Sq;

// Field n (from 0) of a FEN.
std::string Field(const std::string& fen, int n) {
  std::istringstream in(fen);
  std::string f;
  for (int i = 0; i <= n; ++i) in >> f;
  return f;
}

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(Fen, StartAndAfterTheFirstMoves) {
  test::ResetEngine(pos, tree, game, mem);
  EXPECT_EQ(WriteFen(pos, ColorWhite, 0, 1), kStart);
  Play(*this, ColorWhite, "e2e4");
  // No black pawn stands beside e4, so e3 is no en passant square worth writing.
  EXPECT_EQ(WriteFen(pos, ColorBlack, 0, 1),
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  Play(*this, ColorBlack, "g8f6");
  Play(*this, ColorWhite, "e4e5");
  Play(*this, ColorBlack, "d7d5");
  EXPECT_EQ(WriteFen(pos, ColorWhite, 0, 3),
            "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
  // The same square with black to move is nobody's to take.
  EXPECT_EQ(WriteFen(pos, ColorBlack, 7, 23),
            "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 7 23");
}

TEST_F(Fen, BlackTakesEnPassantOnTheThirdRank) {
  test::SetPosition(pos, tree, game, mem, "w: Ke1 Pc2 b: Ke8 Pb4 Pd4");
  Play(*this, ColorWhite, "c2c4");
  EXPECT_EQ(WriteFen(pos, ColorBlack, 0, 1), "4k3/8/8/8/1pPp4/8/8/4K3 b - c3 0 1");
}

TEST_F(Fen, CastlingRightsAsTheEngineKeepsThem) {
  const std::string all = "w: Ke1 Ra1 Rh1 b: Ke8 Ra8 Rh8";
  struct Case {
    const char* what;
    std::string position;
    std::function<void()> change;
    const char* castling;
  } cases[] = {
      {"all four", all, [this] {}, "KQkq"},
      {"white king has moved", all, [this] { pos.kingmoved[ColorWhite] = 2; }, "kq"},
      {"black has castled", all, [this] { pos.castld[ColorBlack] = 1; }, "KQ"},
      {"rook h1 has moved", all, [this] { pos.Mvboard[Sq("h1")] = 2; }, "Qkq"},
      {"king square has seen a move", all, [this] { pos.Mvboard[Sq("e8")] = 1; }, "KQ"},
      {"no rook a8", "w: Ke1 Ra1 Rh1 b: Ke8 Rh8", [this] {}, "KQk"},
      {"a knight on a1", "w: Ke1 Na1 Rh1 b: Ke8 Ra8 Rh8", [this] {}, "Kkq"},
      {"a black rook on h1", "w: Ke1 Ra1 b: Ke8 Ra8 Rh8 Rh1", [this] {}, "Qkq"},
      {"kings away from home", "w: Kd1 Ra1 Rh1 b: Kf8 Ra8 Rh8", [this] {}, "-"},
  };
  for (const Case& c : cases) {
    test::SetPosition(pos, tree, game, mem, c.position);
    c.change();
    const std::string fen = WriteFen(pos, ColorWhite, 0, 1);
    EXPECT_EQ(Field(fen, 2), c.castling) << c.what << ": " << fen;
  }
}

}  // namespace
}  // namespace quorvane
