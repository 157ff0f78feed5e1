// Self-play soak: many short games at small fixed depths from the openings of the shipped
// book. After every move the incremental board state must agree with a recomputation, and
// every move played must have been legal in the position it was played from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/gamemove.h"
#include "board/invariants.h"
#include "search_fixture.h"
#include "support/engine_run.h"

namespace quorvane {
namespace {

using test::MoveText;

constexpr int kGames = 100;
constexpr int kMaxPlies = 60;  // per game, the opening included

struct SoakCounts {
  long games = 0, plies = 0, positions = 0, mates = 0, draws = 0;
};

std::vector<std::vector<uint16_t>> ShippedOpenings(Search& s) {
  std::vector<std::vector<uint16_t>> lines;
  if (!ReadBookFile(s.book(), test::ShippedBookPath().c_str())) return lines;
  for (const BookLine* line = s.Book; line != nullptr; line = line->next) {
    std::vector<uint16_t> moves;
    for (int i = 0; line->moves[i] != 0; ++i) moves.push_back(line->moves[i]);
    lines.push_back(moves);
  }
  FreeBook(s.book());
  std::reverse(lines.begin(), lines.end());  // the file's order
  return lines;
}

// The moves side may play, generated at ply 1. The position, en passant square and last-move
// squares are left as they were.
std::vector<MoveNode> LegalMoves(Search& s, int16_t side) {
  s.TrPnt[1] = 0;
  std::vector<MoveNode> legal =
      quorvane::LegalMoves(s.pos, s.tree(), s.game(), s.memory(), side, 1);
  s.TrPnt[1] = 0;
  return legal;
}

bool Contains(const std::vector<MoveNode>& moves, uint16_t packed) {
  return std::any_of(moves.begin(), moves.end(),
                     [packed](const MoveNode& m) { return PackMove(m.fromSq, m.toSq) == packed; });
}

std::vector<int16_t> Sorted(const std::array<int16_t, 16>& list, int count) {
  std::vector<int16_t> v(list.begin(), list.begin() + count);
  std::sort(v.begin(), v.end());
  return v;
}

// Empty when the incremental state equals what InitializeStats computes from the board
// alone; the incremental state is put back either way.
std::string DisagreementWithRecount(Search& s) {
  const Position kept = s.pos;
  InitializeStats(s.pos);
  const Position fresh = s.pos;
  s.pos = kept;
  if (kept.hashkey != fresh.hashkey || kept.hashbd != fresh.hashbd) return "hash keys";
  if (kept.mtl != fresh.mtl || kept.pmtl != fresh.pmtl) return "material";
  if (kept.PawnCnt != fresh.PawnCnt) return "pawn counts";
  if (kept.PieceCnt != fresh.PieceCnt) return "piece counts";
  for (int side = 0; side < 2; ++side) {
    const int n = kept.PieceCnt[side] + 1;
    if (n < 1 || n > 16) return "piece count out of range";
    if (kept.PieceList[side][0] != fresh.PieceList[side][0]) return "the king's square";
    if (Sorted(kept.PieceList[side], n) != Sorted(fresh.PieceList[side], n)) {
      return "piece lists";
    }
    for (int i = 0; i < n; ++i) {
      if (kept.Pindex[kept.PieceList[side][i]] != i) return "Pindex";
    }
  }
  return {};
}

class SoakTest : public test::SearchTest {
 protected:
  // Checks the position after a move by side; false (with a failure) when it is unsound.
  bool CheckAfterMove(const std::string& game, const std::vector<MoveNode>& legal, int16_t side) {
    const uint16_t played = s.GameList[s.GameCnt].packedMove;
    EXPECT_TRUE(Contains(legal, played)) << game << ": " << MoveText(played) << " is not legal";
    EXPECT_EQ(s.pos.color[MoveTo(played)], side) << game << ": " << MoveText(played);
    const std::string bad = BoardInconsistency(s.pos);
    EXPECT_EQ(bad, "") << game << " after " << MoveText(played);
    const std::string recount = DisagreementWithRecount(s);
    EXPECT_EQ(recount, "") << game << " after " << MoveText(played);
    EXPECT_FALSE(InCheck(s.pos, side))
        << game << ": " << MoveText(played) << " leaves the king attacked";
    ++counts.positions;
    return !HasFailure();
  }

  // Plays the opening's first plies; false when one of them is not a legal move here.
  bool PlayOpening(const std::string& game, const std::vector<uint16_t>& line, int plies) {
    int16_t side = ColorWhite;
    for (int i = 0; i < plies; ++i) {
      const std::vector<MoveNode> legal = LegalMoves(s, side);
      const auto it = std::find_if(legal.begin(), legal.end(), [&](const MoveNode& m) {
        return PackMove(m.fromSq, m.toSq) == line[i];
      });
      if (it == legal.end()) {
        ADD_FAILURE() << game << ": book move " << MoveText(line[i]) << " is not legal";
        return false;
      }
      MoveUndo undo;
      MakeMove(s.pos, s.game(), side, *it, undo);
      if ((it->moveFlags & (MoveCapture | MoveCastle)) || s.pos.board[it->toSq] == PiecePawn) {
        s.Game50 = s.GameCnt;
      }
      if (!CheckAfterMove(game, legal, side)) return false;
      ++counts.plies;
      side = otherside[side];
    }
    return true;
  }

  // The engine plays both sides until the game ends or the ply cap.
  void SelfPlay(const std::string& game, int16_t side) {
    while (s.GameCnt + 1 < kMaxPlies) {
      const std::vector<MoveNode> legal = LegalMoves(s, side);
      const int16_t before = s.GameCnt;
      const MoveDecision d = SelectMove(s, side, 1);
      const bool draw = d.outcome == MoveOutcome::Drawn;
      const bool resign = d.outcome == MoveOutcome::Resigned || d.outcome == MoveOutcome::Mated;
      if (s.GameCnt == before) {
        // No move: mated, stalemated, or a third repetition.
        EXPECT_FALSE(d.played) << game;
        EXPECT_TRUE(draw || resign) << game << ": no move and no announcement";
        if (draw) ++counts.draws;
        return;
      }
      ASSERT_EQ(s.GameCnt, before + 1) << game;
      if (!CheckAfterMove(game, legal, side)) return;
      ++counts.plies;
      // The game is over: drawn, mated, or given up.
      if (draw || resign || d.score == 9998) {
        if (d.score == 9998) ++counts.mates;
        if (draw) ++counts.draws;
        return;
      }
      side = otherside[side];
    }
  }

  SoakCounts counts;
};

// The games run in four shards so that CTest can play them side by side.
constexpr int kShards = 4;

class SoakShardTest : public SoakTest, public ::testing::WithParamInterface<int> {};

TEST_P(SoakShardTest, SelfPlayFromBookOpeningsKeepsTheGameSound) {
  const std::vector<std::vector<uint16_t>> openings = ShippedOpenings(s);
  ASSERT_GE(openings.size(), 20u) << "the shipped book " << test::ShippedBookPath();
  int expected = 0;
  for (int g = GetParam(); g < kGames; g += kShards) {
    ++expected;
    // Spread the games over the book, the depths and the length of the opening played.
    const std::vector<uint16_t>& line = openings[(g * 7919) % openings.size()];
    // Depth 3 costs several times what 1 and 2 do, so it gets one game in five.
    constexpr int kDepths[] = {1, 2, 3, 1, 2};
    const int depth = kDepths[g % 5];
    const int plies = std::min<int>(static_cast<int>(line.size()), 2 + (g * 5) % 13);
    const std::string game = "game " + std::to_string(g) + " (depth " + std::to_string(depth) +
                             ", " + std::to_string(plies) + " book plies)";
    test::ResetEngine(s);
    test::ResetSearchState(s);
    s.MaxSearchDepth = static_cast<int16_t>(depth);
    if (!PlayOpening(game, line, plies)) return;
    SelfPlay(game, plies % 2 == 0 ? ColorWhite : ColorBlack);
    if (HasFailure()) return;
    ++counts.games;
  }
  EXPECT_EQ(counts.games, expected);
  std::printf(
      "soak shard %d of %d: %ld games, %ld plies, %ld positions checked (%ld mates, %ld draws, %ld "
      "resignations or ply cap)\n",
      GetParam() + 1, kShards, counts.games, counts.plies, counts.positions, counts.mates,
      counts.draws, counts.games - counts.mates - counts.draws);
}

INSTANTIATE_TEST_SUITE_P(Shards, SoakShardTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace quorvane
