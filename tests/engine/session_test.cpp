// The session's operations as both front ends call them: a position set up or refused, and a
// new game that forgets what the searches learned or keeps it.
#include "engine/session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/go.h"
#include "engine/position.h"
#include "search/report.h"

namespace quorvane::test {
namespace {

PositionRequest Start(std::vector<std::string> moves = {}, std::string unexpected = "") {
  PositionRequest r;
  r.base = PositionRequest::Start;
  r.moves = std::move(moves);
  r.unexpected = std::move(unexpected);
  return r;
}

PositionRequest Fen(std::string fen, std::vector<std::string> moves = {}) {
  PositionRequest r;
  r.base = PositionRequest::Fen;
  r.fen = std::move(fen);
  r.moves = std::move(moves);
  return r;
}

TEST(SessionPosition, IsSetOrRefusedWithItsReason) {
  struct Case {
    const char* what;
    PositionRequest request;
    bool ok;
    const char* said;  // the start of the fault, or of the note when taken ("": none)
    int16_t side;      // to move, when taken
  };
  const Case cases[] = {
      {"start and moves", Start({"e2e4", "e7e5", "g1f3"}), true, "", ColorBlack},
      {"a FEN", Fen("4k3/8/8/8/8/8/8/4K2R b K - 3 40"), true, "", ColorBlack},
      {"rights without their rook", Fen("4k3/8/8/8/8/8/8/4K3 w K - 0 1"), true,
       "castling rights K dropped", ColorWhite},
      {"no base", PositionRequest{}, false, "position needs startpos or fen", 0},
      {"a bad FEN", Fen("8/8/8 w - - 0 1"), false, "bad FEN (", 0},
      {"a Chess960 FEN", Fen("bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9"),
       false, "bad FEN (", 0},
      {"a word for moves", Start({}, "e2e4"), false, "unexpected word e2e4 in position", 0},
      {"an illegal move", Start({"e2e4", "e2e4"}), false, "illegal move e2e4", 0},
      {"a move into check", Fen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", {"e1d2"}), false,
       "illegal move e1d2", 0},
      {"a promotion letter on a quiet move", Start({"e2e4q"}), false, "illegal move e2e4q", 0},
  };
  for (const Case& c : cases) {
    const auto s = std::make_unique<EngineSession>();
    const PositionResult r = SetUpPosition(*s, c.request);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ((r.ok ? r.note : r.fault).rfind(c.said, 0), 0u)
        << c.what << ": " << r.fault << r.note;
    EXPECT_EQ(s->setUp.hasPosition, c.ok) << c.what;
    EXPECT_EQ(SetUpSearchable(*s), c.ok ? SetUpState::Ready : SetUpState::NoPosition) << c.what;
    if (c.ok) {
      EXPECT_EQ(s->setUp.sideToMove, c.side) << c.what;
    } else {
      // Refused: the board is the start position again, for whatever reads it.
      EXPECT_EQ(s->GameCnt, -1) << c.what;
      EXPECT_EQ(s->pos.board, Stboard) << c.what;
    }
  }
}

TEST(SessionPosition, TheInterfacesPromotionAndChess960) {
  const auto s = std::make_unique<EngineSession>();
  ASSERT_TRUE(SetUpPosition(*s, Fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a7a8N"})).ok);
  EXPECT_EQ(s->pos.board[56], PieceKnight);
  EXPECT_FALSE(s->setUp.fromStart);

  SetChess960(*s, true);  // the classic search cannot play it
  EXPECT_EQ(SetUpSearchable(*s), SetUpState::NeedsStrong);
  ChooseSearch(*s, SearchKind::Strong);
  EXPECT_EQ(SetUpSearchable(*s), SetUpState::Ready);
  // Castling with a rook standard chess has not, as the king taking it: the king goes to c1
  // and the rook to d1.
  const PositionResult r = SetUpPosition(*s, Fen("4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1", {"e1b1"}));
  EXPECT_TRUE(r.ok) << r.fault;
  EXPECT_EQ(s->setUp.sideToMove, ColorBlack);
  EXPECT_EQ(s->pos.board[2], PieceKing);
  EXPECT_EQ(s->pos.board[3], PieceRook);
  PackedMove move = 0;
  EXPECT_TRUE(FindSetUpMove(*s, "e8f8", &move));
  EXPECT_EQ(move, PackMove(60, 61));
  EXPECT_FALSE(FindSetUpMove(*s, "e2e4", &move));
}

// The nodes of a depth-5 search of the position after 1.e4 e5 2.Nf3, from the book's start.
uint32_t SearchAfterOpening(EngineSession& s) {
  EXPECT_TRUE(SetUpPosition(s, Start({"e2e4", "e7e5", "g1f3"})).ok);
  SetUpGo go;
  go.depth = 5;
  go.mayUseBook = false;
  // As UCI searches: timed in milliseconds, here on a budget that never ends the search.
  go.options.msTiming = true;
  go.options.budgetMs = go.options.hardMs = int64_t{1} << 40;
  SearchReporter silent;
  const SetUpAnswer answer = SearchSetUp(s, go, silent);
  EXPECT_FALSE(answer.best.empty());
  EXPECT_EQ(s.GameCnt, 2);  // the position stays as set up
  return answer.decision.stats.nodes;
}

// UCI's new game forgets what the search learned, so each game searches as a fresh session
// does, and keeps the settings (each "go" sets its own); the console's puts the settings back.
TEST(SessionNewGame, ForgetsWhatTheSearchLearnedOrPutsBackTheSettings) {
  // Nothing but the session's operations: the first turn makes the table.
  const auto fresh = std::make_unique<EngineSession>();
  NewGame(*fresh, NewGameReset{false, true});
  const uint32_t alone = SearchAfterOpening(*fresh);

  const auto s = std::make_unique<EngineSession>();
  NewGame(*s, NewGameReset{false, true});
  SearchAfterOpening(*s);
  s->dither = 6;
  NewGame(*s, NewGameReset{false, true});
  EXPECT_EQ(s->dither, 6);
  s->dither = 0;
  EXPECT_EQ(SearchAfterOpening(*s), alone);

  s->dither = 6;
  s->MaxSearchDepth = 3;
  s->computer = ColorWhite;
  NewGame(*s, NewGameReset{true, false});
  EXPECT_EQ(s->dither, 0);
  EXPECT_EQ(s->MaxSearchDepth, 29);
  EXPECT_EQ(s->computer, ColorBlack);  // the engine plays black in a new console game
  EXPECT_EQ(s->GameCnt, -1);
  EXPECT_EQ(s->pos.board, Stboard);
}

}  // namespace
}  // namespace quorvane::test
