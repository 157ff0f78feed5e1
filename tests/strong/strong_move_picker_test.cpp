// The strong search's staged moves: every move of a position comes exactly once, whatever the
// table move, killers and counter-move say (stale, illegal or made up), and a packed move is
// read back only where the generator makes it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "strong/move_picker.h"
#include "strong/movegen.h"
#include "strong_fixture.h"

namespace quorvane {
namespace {

using strong::Move;
using strong::MovePicker;

// The second position is also picked by index, as kFens[1], in SkippedQuietsLeaveTheCaptures,
// which expects its exact number of captures, so new positions belong at the end. The tests here
// run over the whole list, except that the last one passes over positions with the side to move in
// check.
const char* const kFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "2r1k3/1P4P1/8/8/8/8/1p4p1/R3K1N1 w Q - 0 1",  // promotions, by capture too
    "8/8/8/8/k2Pp3/8/8/7K b - d3 0 1",             // en passant
    "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1",            // double check
    "4k3/8/8/8/1b6/8/8/R3K2R w KQ - 0 1",          // in check: no castling
};

using MoveKey = std::pair<uint16_t, uint16_t>;  // packed, flags

// The reference the picker and the packed-move reader are held against. Each key carries the flags
// as well as the squares, and the value counts how often the move was generated.
std::map<MoveKey, int> Generated(Search& s, int16_t side) {
  strong::MoveList list;
  // The loop below reads noisy and quiet moves from this one list, so the second generator has to
  // add to what the first wrote.
  strong::GenerateNoisy(s.pos, side, list);
  strong::GenerateQuiets(strong::BoardAccess(s), side, list);
  std::map<MoveKey, int> moves;
  for (int i = 0; i < list.count; ++i)
    ++moves[{list.items[i].move.Packed(), list.items[i].move.flags}];
  return moves;
}

// Drains the picker. A move handed out twice gets the count 2 and so differs from Generated, as a
// missing move does; the order of the moves is lost here.
std::map<MoveKey, int> Picked(MovePicker& picker) {
  std::map<MoveKey, int> moves;
  for (Move m; picker.Next(&m);) ++moves[{m.Packed(), m.flags}];
  return moves;
}

bool InCheck(Search& s, int16_t side) { return strong::BoardAccess(s).InCheck(side); }

class StrongMovePickerTest : public ::testing::Test, protected test::Engine {};

// Tries all 64 * 64 pairs of squares, so a pair that is wrongly accepted fails just as a generated
// move that is refused does.
TEST_F(StrongMovePickerTest, ReadsBackExactlyTheGeneratedMoves) {
  for (const char* fen : kFens) {
    const int16_t side = test::SetFen(s, fen);
    const std::map<MoveKey, int> generated = Generated(s, side);
    const strong::StrongPosition pos = strong::FromBoard(s.pos, side);
    int found = 0;
    for (int from = 0; from < 64; ++from) {
      for (int to = 0; to < 64; ++to) {
        Move m;
        const uint16_t packed = PackMove(from, to);
        const bool read = strong::MoveFromPacked(pos, side, packed, &m);
        bool known = false;
        for (const auto& [key, n] : generated) {
          if (key.first == packed) {
            known = true;
            if (read) {
              EXPECT_EQ(m.flags, key.second) << fen << " " << test::Coordinates(packed);
            }
          }
        }
        EXPECT_EQ(read, known) << fen << " " << test::Coordinates(packed);
        // Adds 1 for each pair read back. The sum can equal the size of the map only if no two
        // generated moves share both squares, because a pair is counted once whatever its flags.
        found += read;
      }
    }
    EXPECT_EQ(found, static_cast<int>(generated.size())) << fen;
  }
}

TEST_F(StrongMovePickerTest, GivesEveryMoveOnceWhateverItIsTold) {
  strong::MoveHistory history;
  const strong::QuietOrder order{&history, nullptr, nullptr};
  for (const char* fen : kFens) {
    const int16_t side = test::SetFen(s, fen);
    const std::map<MoveKey, int> generated = Generated(s, side);
    ASSERT_FALSE(generated.empty()) << fen;
    // The map is sorted by packed move, so these are the lowest and highest keys; with a single
    // move in the position they are the same one.
    const MoveKey first = generated.begin()->first, last = generated.rbegin()->first;
    // The flags are set to 0 even when the generated move has some, so a killer may name the
    // squares of a capture or a promotion.
    const Move some{static_cast<uint8_t>(MoveFrom(last.first)),
                    static_cast<uint8_t>(MoveTo(last.first)), 0};
    // From 1 to 62 is seven steps one way and five the other on an 8 by 8 board, which no piece
    // can move.
    const Move madeUp{1, 62, 0};
    // Table moves: none, a real move, a made-up one; killers and counter: real and made up,
    // a killer equal to the table move.
    for (uint16_t table : {uint16_t{0}, first.first, uint16_t{PackMove(0, 63)}}) {
      const Move killers[2] = {some, madeUp};
      const Move sameAsTable{static_cast<uint8_t>(MoveFrom(first.first)),
                             static_cast<uint8_t>(MoveTo(first.first)), 0};
      // The hints overlap on purpose: "some" repeats the first killer, and sameAsTable repeats the
      // table move in the round where table is first.first. The picker must drop such repeats for
      // every count to match.
      for (const Move& counter : {some, sameAsTable, Move{}}) {
        const strong::StrongPosition pos = strong::FromBoard(s.pos, side);
        MovePicker picker(pos, side, InCheck(s, side), table, killers, counter, order);
        EXPECT_EQ(Picked(picker), generated) << fen << " table " << test::Coordinates(table);
      }
    }
  }
}

// Uses the constructor without killers and counter-move. In check the full generated set is
// expected; otherwise the quiet moves are taken out of it first.
TEST_F(StrongMovePickerTest, QuiescenceTakesCapturesAndPromotionsOrEveryEvasion) {
  strong::MoveHistory history;
  const strong::QuietOrder order{&history, nullptr, nullptr};
  for (const char* fen : kFens) {
    const int16_t side = test::SetFen(s, fen);
    std::map<MoveKey, int> wanted = Generated(s, side);
    if (!InCheck(s, side)) {
      for (auto it = wanted.begin(); it != wanted.end();) {
        // MovePromote is in the mask so that a promotion without a capture stays in the expected
        // set.
        const bool noisy = (it->first.second & (MoveCapture | MoveEnPassant | MovePromote)) != 0;
        // erase returns the iterator after the removed element, which keeps the loop valid while
        // the map shrinks.
        it = noisy ? std::next(it) : wanted.erase(it);
      }
    }
    const strong::StrongPosition pos = strong::FromBoard(s.pos, side);
    MovePicker picker(pos, side, InCheck(s, side), 0, order);
    EXPECT_EQ(Picked(picker), wanted) << fen;
  }
}

// SkipQuiets is called only once the first quiet move has come out, so a count of exactly 1 shows
// both that quiets were on offer and that the call took effect at the next move.
TEST_F(StrongMovePickerTest, SkippedQuietsLeaveTheCaptures) {
  strong::MoveHistory history;
  const strong::QuietOrder order{&history, nullptr, nullptr};
  const int16_t side = test::SetFen(s, kFens[1]);
  const Move none[2] = {};
  const strong::StrongPosition pos = strong::FromBoard(s.pos, side);
  MovePicker picker(pos, side, false, 0, none, Move{}, order);
  int captures = 0, quiets = 0;
  for (Move m; picker.Next(&m);) {
    if (m.IsQuiet()) {
      ++quiets;
      picker.SkipQuiets();
    } else {
      ++captures;
    }
  }
  EXPECT_EQ(quiets, 1);
  EXPECT_EQ(captures, 8);  // every capture of the position, losing ones last
}

// Told at any point that only quiet checks are wanted, the picker gives the same moves in the
// same order less the quiet moves that give no check from there on (keys with many ties).
TEST_F(StrongMovePickerTest, OnlyQuietChecksLeaveTheOrderOfTheRest) {
  auto history = std::make_unique<strong::MoveHistory>();
  for (auto& bySide : history->butterfly) {
    for (auto& byFrom : bySide) {
      // Gives only five different keys: to = 0, 1, 2, 3, 4 yields -1000, 0, 1000, -500, 500, and
      // then it repeats. Target squares five apart therefore tie, and a change in how ties are
      // ordered shows up.
      for (int to = 0; to < 64; ++to) byFrom[to] = static_cast<int16_t>((to * 7 % 5 - 2) * 500);
    }
  }
  const strong::QuietOrder order{history.get(), nullptr, nullptr};
  const Move none[2] = {};
  std::vector<const char*> fens(std::begin(kFens), std::end(kFens));
  fens.push_back("4k3/8/8/4N3/8/8/1B6/R2QK1R1 w Q - 0 1");  // direct checks, uncovered ones
  fens.push_back("r3k2r/8/8/8/3n4/8/2q5/R3K2R b KQkq - 0 1");
  int quietChecks = 0;
  for (const char* fen : fens) {
    const int16_t side = test::SetFen(s, fen);
    if (InCheck(s, side)) continue;
    const strong::StrongPosition pos = strong::FromBoard(s.pos, side);
    strong::CheckSquares checks;
    pos.PrepareChecks(checks);
    std::vector<Move> all;
    // This undisturbed run sets the reference order for the position.
    MovePicker plain(pos, side, false, 0, none, Move{}, order);
    for (Move m; plain.Next(&m);) {
      all.push_back(m);
      quietChecks += m.IsQuiet() && pos.GivesCheck(m);
    }
    // The number of moves taken before the switch: 0 is before the first, all.size() after the
    // last. If a position has fewer than 9 moves, the switch for 9 never comes and the full list
    // is expected.
    for (size_t from : {size_t{0}, size_t{1}, size_t{4}, size_t{9}, all.size()}) {
      std::vector<Move> wanted;
      for (size_t i = 0; i < all.size(); ++i) {
        // Moves handed out before the switch stay whatever they are; after it, a quiet move stays
        // only if it gives check.
        if (i < from || !all[i].IsQuiet() || pos.GivesCheck(all[i])) wanted.push_back(all[i]);
      }
      MovePicker picker(pos, side, false, 0, none, Move{}, order);
      std::vector<Move> got;
      for (Move m;;) {
        // True once per run, since got grows by one on each pass or the loop ends.
        if (got.size() == from) picker.KeepOnlyQuietChecks(&checks);
        if (!picker.Next(&m)) break;
        got.push_back(m);
      }
      // Stops here on unequal sizes, as the loop below indexes both lists by the same i.
      ASSERT_EQ(got.size(), wanted.size()) << fen << " from " << from;
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i] == wanted[i] && got[i].flags == wanted[i].flags)
            << fen << " from " << from << " move " << i;
      }
    }
  }
  // Guards against an empty proof: with no quiet checks in the positions, a picker that dropped
  // every quiet move would pass too.
  EXPECT_GE(quietChecks, 10);
}

}  // namespace
}  // namespace quorvane
