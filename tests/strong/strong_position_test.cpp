// The strong search's own position: perft against the published counts (Chess960 included),
// the sliders' table reach against the rays, its legal moves against the classic board's at
// every node of random games, its key against one worked out from scratch, castling by the king
// taking its rook on each wing, and the FENs it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "board/gamemove.h"
#include "board/makemove.h"
#include "strong/movegen.h"
#include "strong/perft.h"
#include "strong/position.h"
#include "strong/position_key.h"
#include "strong_fixture.h"

namespace quorvane {
namespace {

using strong::Move;
using strong::StrongPosition;

StrongPosition FromFen(const std::string& fen, bool chess960 = false) {
  StrongPosition p;
  std::string fault;
  EXPECT_TRUE(p.SetFen(fen, chess960, &fault)) << fen << ": " << fault;
  return p;
}

struct PerftCase {
  const char* fen;
  bool chess960;
  int depth;
  uint64_t nodes;
};

// The standard positions, and Chess960 ones from the published list.
const PerftCase kPerft[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false, 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", false, 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", false, 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", false, 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", false, 3, 89890},
    {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true, 4, 326672},
    {"2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", true, 3, 18002},
    {"b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", true, 4, 273318},
    {"qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", true, 3, 13440},
    {"1nbbnrkr/p1p1ppp1/3p4/1p3P1p/3Pq2P/8/PPP1P1P1/QNBBNRKR w HFhf - 0 9", true, 3, 31058},
    {"qnbnr1kr/ppp1b1pp/4p3/3p1p2/8/2NPP3/PPP1BPPP/QNB1R1KR w HEhe - 1 9", true, 4, 824055},
};

TEST(StrongPosition, PerftMatchesThePublishedCounts) {
  for (const PerftCase& c : kPerft) {
    StrongPosition p = FromFen(c.fen, c.chess960);
    const std::string before = p.Fen();
    EXPECT_EQ(strong::Perft(p, c.depth), c.nodes) << c.fen;
    EXPECT_EQ(p.Fen(), before) << "make/unmake left the position changed";
    uint64_t sum = 0;
    for (const strong::PerftLine& l : strong::PerftDivide(p, 1)) sum += l.nodes;
    EXPECT_EQ(sum, strong::Perft(p, 1)) << c.fen;
  }
}

// The sliders' reach by table is the reach by rays, on every square, for boards from empty to
// full.
TEST(StrongPosition, SliderTablesAgreeWithTheRays) {
  std::mt19937_64 rng(7);
  for (int s = 0; s < 64; ++s) {
    for (int k = 0; k < 300; ++k) {
      SquareSet occ = rng();
      if (k % 3 == 0) occ &= rng();
      if (k % 3 == 1) occ &= rng() & rng();
      ASSERT_EQ(strong::RookReach(s, occ), strong::RookReachByRays(s, occ)) << s;
      ASSERT_EQ(strong::BishopReach(s, occ), strong::BishopReachByRays(s, occ)) << s;
    }
    EXPECT_EQ(strong::RookReach(s, 0), strong::RookReachByRays(s, 0));
    EXPECT_EQ(strong::BishopReach(s, ~SquareSet{0}), strong::BishopReachByRays(s, ~SquareSet{0}));
  }
}

// The moves as (from, to, flags) with the under-promotions left out, which the classic board
// does not generate.
std::set<std::tuple<int, int, int>> CoreMoves(const StrongPosition& p) {
  strong::MoveList list;
  strong::GenerateLegal(p, list);
  std::set<std::tuple<int, int, int>> out;
  for (int i = 0; i < list.count; ++i) {
    const Move& m = list.items[i].move;
    if (m.Promoted() == PieceQueen) out.insert({m.from, m.to, m.flags & 0xFF});
  }
  return out;
}

constexpr uint16_t kKindFlags = MoveCapture | MovePromote | MoveCastle | MoveEnPassant;

std::set<std::tuple<int, int, int>> BoardMoves(Search& s, int16_t side) {
  std::set<std::tuple<int, int, int>> out;
  for (const MoveNode& n : test::LegalMoves(s, side)) {
    out.insert({n.fromSq, n.toSq, n.moveFlags & kKindFlags});
  }
  return out;
}

class StrongPositionGames : public ::testing::Test, protected test::Engine {};

// Random games from a table of positions: at every node the same legal moves as the classic
// board, the same castling rights, the key kept equal to the key worked out from scratch and
// to the strong search's key of the classic board; the pins and check squares of a node give the
// whole legality and check tests' answers; taking every move back restores the start.
TEST_F(StrongPositionGames, LegalMovesAndKeysAgreeWithTheBoardAtEveryNode) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",  // en passant
      "8/1P3k2/8/8/8/8/5Kp1/8 w - - 0 1",                               // promotions
      "4k3/8/8/2pP4/8/8/8/4K2R w K c6 0 1",
      // Chess960 starts, without castling (the classic board castles the standard way only).
      "bqnb1rkr/pppppppp/8/8/8/8/PPPPPPPP/BQNB1RKR w - - 0 1",
      "nrbkqrnb/pppppppp/8/8/8/8/PPPPPPPP/NRBKQRNB w - - 0 1",
  };
  std::mt19937 rng(20270104);
  int nodes = 0;
  for (int round = 0; nodes < 200000; ++round) {
    const char* fen = starts[round % (sizeof(starts) / sizeof(starts[0]))];
    int16_t side = test::SetFen(s, fen);
    StrongPosition p = FromFen(fen);
    const std::string start = p.Fen();
    std::vector<std::pair<Move, strong::Undo>> played;
    for (int ply = 0; ply < 160; ++ply, ++nodes) {
      const auto core = CoreMoves(p);
      ASSERT_EQ(core, BoardMoves(s, side)) << p.Fen();
      ASSERT_EQ(p.castling, strong::CastlingRights(s.pos)) << p.Fen();
      ASSERT_EQ(p.key, p.ComputeKey()) << p.Fen();
      ASSERT_EQ(p.key, strong::PieceKey(s.pos) ^ strong::StateKey(s.pos, side)) << p.Fen();
      // The node's shortcuts answer as the whole tests do, for every move generated.
      {
        strong::MoveList all;
        strong::GenerateNoisy(p, p.side, all);
        strong::GenerateQuiets(p, all);
        strong::CheckSquares checks;
        p.PrepareChecks(checks);
        const SquareSet pinned = p.Pinned();
        for (int i = 0; i < all.count; ++i) {
          const Move& m = all.items[i].move;
          if (!p.InCheck()) {
            ASSERT_EQ(p.IsLegal(m, pinned), p.IsLegal(m)) << p.Fen();
          }
          if (p.IsLegal(m)) {
            ASSERT_EQ(p.GivesCheck(m, checks), p.GivesCheck(m)) << p.Fen();
          }
        }
      }
      if (core.empty() || p.FiftyMoves()) break;
      strong::MoveList list;
      strong::GenerateLegal(p, list);
      std::vector<Move> queens;
      for (int i = 0; i < list.count; ++i) {
        if (list.items[i].move.Promoted() == PieceQueen) queens.push_back(list.items[i].move);
      }
      const Move m = queens[rng() % queens.size()];
      const bool check = p.GivesCheck(m);
      MoveUndo boardUndo;
      ASSERT_TRUE(
          MakeIfLegal(s.pos, s.game(), side, MoveNode{m.from, m.to, 0, 0, m.flags}, boardUndo));
      strong::Undo u;
      p.Make(m, u);
      played.push_back({m, u});
      side = otherside[side];
      ASSERT_EQ(p.InCheck(), check) << p.Fen();
    }
    for (auto it = played.rbegin(); it != played.rend(); ++it) p.Unmake(it->first, it->second);
    ASSERT_EQ(p.Fen(), start);
  }
  std::printf("%d nodes compared\n", nodes);
}

// Castling as the king taking its own rook, on each wing, with king and rook crossing.
TEST(StrongPosition, Chess960CastlingOnEachWing) {
  struct Case {
    const char* fen;
    const char* move;   // as UCI writes it in Chess960
    const char* after;  // the placement and rights after it
  } cases[] = {
      {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "e1g1",
       "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 b gb"},
      {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "e1b1",
       "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/2KR2R1 b gb"},
      {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R b HAha - 0 1", "b8h8",
       "r4rk1/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HA"},
      {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R b HAha - 0 1", "b8a8",
       "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HA"},
  };
  for (const Case& c : cases) {
    StrongPosition p = FromFen(c.fen, true);
    const std::string before = p.Fen();
    Move m;
    ASSERT_TRUE(strong::FindUciMove(p, c.move, &m)) << c.fen << " " << c.move;
    EXPECT_TRUE(m.flags & MoveCastle);
    EXPECT_EQ(strong::UciMove(m), c.move);
    strong::Undo u;
    p.Make(m, u);
    EXPECT_EQ(p.Fen().substr(0, std::string(c.after).size()), c.after) << c.move;
    EXPECT_EQ(p.key, p.ComputeKey());
    p.Unmake(m, u);
    EXPECT_EQ(p.Fen(), before);
  }
  // In standard chess castling is written as the king's two-square step, and read that way or
  // as the king taking its rook.
  StrongPosition p = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Move m;
  ASSERT_TRUE(strong::FindUciMove(p, "e1h1", &m));
  EXPECT_EQ(strong::UciMove(m), "e1g1");
  ASSERT_TRUE(strong::FindUciMove(p, "e1c1", &m));
  EXPECT_EQ(strong::UciMove(m), "e1c1");
}

TEST(StrongPosition, RefusedFensKeepThePositionAndSayWhy) {
  struct Case {
    const char* fen;
    bool chess960;
    const char* fault;  // a part of the reason
  } cases[] = {
      {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", false, "UCI_Chess960 is off"},
      {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", false, "not at home"},
      {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w Cg - 0 1", true, "no rook there"},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", true, "no rook on that side"},
      {"rr2k3/8/8/8/8/8/8/RR2K3 w Q - 0 1", true, "ambiguous"},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", false, "side to move"},
      {"4k3/8/8/8/8/8/8/4K2K w - - 0 1", false, "one king"},
      {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", false, "placement"},
      {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", false, "pawn"},
      {"4k3/8/8/8/8/8/8/4K3 w - e4 0 1", false, "en passant"},
      {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", false, "in check"},
  };
  for (const Case& c : cases) {
    StrongPosition p = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::string before = p.Fen();
    std::string fault;
    EXPECT_FALSE(p.SetFen(c.fen, c.chess960, &fault)) << c.fen;
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.fen << ": " << fault;
    EXPECT_EQ(p.Fen(), before);
  }
}

}  // namespace
}  // namespace quorvane
