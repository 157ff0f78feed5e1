// The strong search's network: the built-in one scores the exporter's fixture positions as the
// exporter does, on both code paths; a position and its colour-swapped mirror score the same;
// the accumulator carried from position to position equals a refresh; a file that is no
// network is refused with the network in use kept.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "strong/board_access.h"
#include "strong/evaluation.h"
#include "strong/movegen.h"
#include "strong/nnue.h"
#include "strong_fixture.h"
#include "support/code_paths.h"
#include "support/engine_run.h"

namespace quorvane {
namespace {

namespace nnue = strong::nnue;

// One fixture line: a position and the score the exporter gave it, compared for exact equality.
// The mirror test adds records of its own with a score of 0, which it never reads.
struct FixturePosition {
  std::string fen;
  int score;
};

// Takes lines of the form "fen;score", skipping empty ones and those starting with '#'. A file
// that cannot be opened gives an empty list rather than an error, so a caller that relies on the
// fixture has to check the size.
std::vector<FixturePosition> ReadFixture() {
  std::ifstream in(std::string(QUORVANE_SOURCE_DIR) + "/tests/strong/nnue_fixture.txt");
  std::vector<FixturePosition> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t semi = line.find(';');
    out.push_back({line.substr(0, semi), std::stoi(line.substr(semi + 1))});
  }
  return out;
}

// Binary mode keeps every byte as stored, which the comparison with kFileBytes and the byte
// offsets patched later depend on. An unreadable file comes back as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes can
// be read back by the very next call.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kShippedNetwork =
    std::string(QUORVANE_SOURCE_DIR) + "/src/strong/network/strong.nnue";

// The board turned over with the colours exchanged; the other side to move.
std::string SwapColours(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side;
  in >> placement >> side;
  std::vector<std::string> ranks;
  std::string rank;
  // The added slash closes the last rank, so it is stored by the same branch as the other seven.
  for (char c : placement + "/") {
    if (c != '/') {
      const unsigned char u = static_cast<unsigned char>(c);
      // Swapping the case swaps the colour of a piece letter; digits pass through toupper
      // unchanged, so the runs of empty squares stay as they are.
      rank +=
          std::isupper(u) ? static_cast<char>(std::tolower(u)) : static_cast<char>(std::toupper(u));
      continue;
    }
    // Inserting at the front reverses the order of the ranks while the files keep theirs.
    // "4k3/2P5/8/8/8/8/5p2/4K3 w" becomes "4k3/5P2/8/8/8/8/2p5/4K3 b".
    ranks.insert(ranks.begin(), rank);
    rank.clear();
  }
  std::string out;
  for (const std::string& r : ranks) out += (out.empty() ? "" : "/") + r;
  // Castling rights and the en passant square are dropped whatever the source had; only the pieces
  // and the side to move are carried over.
  return out + (side == "w" ? " b" : " w") + " - - 0 1";
}

// Scores the position with the built-in network from nothing but the board, with no accumulator
// kept between calls. The score is seen from the side to move, which is why the mirror test
// expects equality without a change of sign.
int FreshScore(Search& s, const std::string& fen) {
  const int16_t side = test::SetFen(s, fen);
  return nnue::EvaluateFresh(nnue::Embedded(), strong::FromBoard(s.pos, side), side);
}

TEST(StrongNnueTest, FixtureScoresAsTheExporterOnEveryCodePath) {
  const std::vector<FixturePosition> fixture = ReadFixture();
  // Without this stop a missing fixture would leave the loops below with nothing to compare, and
  // the test would pass.
  ASSERT_GE(fixture.size(), 32u) << "tests/strong/nnue_fixture.txt is missing or short";
  test::Engine e;
  for (CodePath path : test::RunnableCodePaths()) {
    // The guard holds the code path for this turn of the loop, so the whole fixture is scored on
    // one path before the next is chosen.
    test::CodePathGuard guard(path);
    for (const FixturePosition& f : fixture) {
      EXPECT_EQ(FreshScore(e.s, f.fen), f.score) << f.fen << " on " << CodePathName(path);
    }
  }
}

TEST(StrongNnueTest, ColourSwappedMirrorScoresTheSame) {
  test::Engine e;
  std::vector<FixturePosition> positions = ReadFixture();
  positions.push_back({"4k3/2P5/8/8/8/8/5p2/4K3 w - - 0 1", 0});
  positions.push_back({"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 1", 0});
  for (const FixturePosition& f : positions) {
    EXPECT_EQ(FreshScore(e.s, SwapColours(f.fen)), FreshScore(e.s, f.fen)) << f.fen;
  }
}

// Random games from a table of positions, moves made and some taken back as a search does:
// the accumulator carried along (and one updated by each move's piece-squares) equals a
// refresh at every position, on every code path, and the code paths agree.
TEST(StrongNnueTest, CarriedAccumulatorEqualsRefreshAfterRandomGames) {
  const char* const starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",  // castling
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",                             // en passant
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",                               // promotions
  };
  const nnue::Network& net = nnue::Embedded();
  test::Engine e;
  strong::BoardAccess board(e.s);
  std::mt19937 rng(20270104);
  // One list of scores for each code path, indexed by pi, so there is room for two paths at most.
  std::vector<int> scores[2];
  const std::vector<CodePath> paths = test::RunnableCodePaths();
  for (size_t pi = 0; pi < paths.size(); ++pi) {
    test::CodePathGuard guard(paths[pi]);
    // Seeding again for each path makes both play the same games, without which the score lists
    // could not be compared at the end.
    rng.seed(20270104);
    for (const char* fen : starts) {
      int16_t side = test::SetFen(e.s, fen);
      // Lives for a whole game, so each evaluation starts from whatever the previous positions
      // left in it. That carrying, forwards and after moves taken back, is what is being tested.
      nnue::LastPosition carried;
      std::vector<std::pair<strong::Move, strong::StrongUndo>> line;
      for (int step = 0; step < 120; ++step) {
        strong::MoveList list;
        strong::GenerateNoisy(board.pos(), side, list);
        strong::GenerateQuiets(board, side, list);
        std::vector<strong::Move> legal;
        for (int i = 0; i < list.count; ++i) {
          strong::StrongUndo undo;
          // The generators may give moves that leave the own king in check, so each one is made,
          // tested and taken back before it counts as legal.
          board.Make(side, list.items[i].move.Node(), undo);
          if (!board.InCheck(side)) legal.push_back(list.items[i].move);
          board.Unmake(side, list.items[i].move.Node(), undo);
        }
        // A move is taken back when the side has no legal move, or else about one time in four; at
        // the start of a game there is nothing to take back. The order of the tests also decides
        // when a random number is drawn.
        const bool back = !line.empty() && (legal.empty() || rng() % 4 == 0);
        if (back) {
          // The side has to change first, because Unmake takes the side that made the move, not
          // the one now to move.
          side = otherside[side];
          board.Unmake(side, line.back().first.Node(), line.back().second);
          line.pop_back();
        } else if (!legal.empty()) {
          // The piece-squares the move changes, as make would hand them to the accumulator.
          nnue::Accumulator before, after, fresh;
          nnue::Refresh(net, strong::FromBoard(board.pos(), side), before);
          std::vector<nnue::PieceSquare> was, is;
          // A copy, not a reference: the board is changed in place by Make, and the old contents
          // are needed for the comparison by squares.
          const Position old = board.pos();
          line.emplace_back(legal[rng() % legal.size()], strong::StrongUndo{});
          // The undo record is filled inside the line itself, so it lasts until the move is taken
          // back.
          board.Make(side, line.back().first.Node(), line.back().second);
          for (int sq = 0; sq < 64; ++sq) {
            const Position& p = board.pos();
            if (old.color[sq] == p.color[sq] && old.board[sq] == p.board[sq]) continue;
            auto at = [sq](const Position& q) {
              return nnue::PieceSquare{static_cast<uint8_t>(q.board[sq]),
                                       static_cast<uint8_t>(q.color[sq]), static_cast<uint8_t>(sq)};
            };
            // A square can enter both lists: on a capture the taken piece goes into was and the
            // capturing piece into is, for the same square.
            if (old.color[sq] != ColorNone) was.push_back(at(old));
            if (p.color[sq] != ColorNone) is.push_back(at(p));
          }
          // Castling reaches the limit with two pieces leaving and two arriving. A plain move
          // changes 2 piece-squares, and a capture, en passant included, changes 3.
          ASSERT_LE(was.size() + is.size(), 4u);
          // The pieces that arrive are passed before those that leave; exchanging the two lists
          // would update the accumulator the wrong way round.
          nnue::Update(net, before, after, is.data(), static_cast<int>(is.size()), was.data(),
                       static_cast<int>(was.size()));
          nnue::Refresh(net, strong::FromBoard(board.pos(), side), fresh);
          EXPECT_EQ(after.v, fresh.v) << fen << " step " << step;
          side = otherside[side];
        }
        const int expected = nnue::EvaluateFresh(net, strong::FromBoard(board.pos(), side), side);
        const int got = carried.Evaluate(net, strong::FromBoard(board.pos(), side), side);
        EXPECT_EQ(got, expected) << fen << " step " << step;
        scores[pi].push_back(got);
      }
    }
  }
  // With a single runnable path there is no second list to compare.
  if (paths.size() == 2) {
    EXPECT_EQ(scores[0], scores[1]);
  }
}

TEST(StrongNnueTest, FileThatIsNoNetworkIsRefusedAndTheNetworkKept) {
  const std::string dir = test::MakeTempDir();
  ASSERT_NE(dir, "");
  const std::string good = ReadFile(kShippedNetwork);
  // Every case below is cut or patched from these bytes, so a wrong size has to stop the test
  // here.
  ASSERT_EQ(good.size(), nnue::kFileBytes);
  std::string damaged = good, otherShape = good, overflow = good;
  // One flipped bit after the header leaves the size right but no longer agrees with the stored
  // hash.
  damaged[nnue::kHeaderBytes + 1000] ^= 1;
  otherShape[12] = 0;  // hidden units 256 -> 0 (in the low byte)
  otherShape[13] = 2;  // -> 512
  // A first-layer weight so large that 32 pieces overflow a unit (the hash made to match).
  overflow[nnue::kHeaderBytes] = '\xff';
  overflow[nnue::kHeaderBytes + 1] = 0x7f;
  {
    uint32_t h = 2166136261u;
    for (size_t i = nnue::kHeaderBytes; i < overflow.size(); ++i) {
      // This is 32-bit FNV-1a over everything after the header, relying on unsigned wrap-around.
      // The result goes low byte first into header bytes 32 to 35, so that the hash is not what
      // gets this file refused.
      h = (h ^ static_cast<uint8_t>(overflow[i])) * 16777619u;
    }
    for (int k = 0; k < 4; ++k) overflow[32 + k] = static_cast<char>(h >> (8 * k));
  }
  const struct {
    const char* name;
    std::string bytes;
    // False leaves the file uncreated, so that the path names nothing.
    bool write;
  } cases[] = {
      {"missing", "", false},
      {"empty", "", true},
      {"short", good.substr(0, good.size() - 1), true},
      {"long", good + "x", true},
      {"text", "this is not a network\n", true},
      {"header only", good.substr(0, nnue::kHeaderBytes), true},
      {"damaged", damaged, true},
      {"other shape", otherShape, true},
      {"overflowing", overflow, true},
  };
  std::string fault;
  nnue::EvalChoice choice;
  // Puts a known network in use first, so that the refusals below have something to keep.
  ASSERT_TRUE(choice.Set(nnue::kBuiltIn, &fault)) << fault;
  test::Engine e;
  const std::string fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b - - 0 9";
  const int16_t side = test::SetFen(e.s, fen);
  const int builtIn = nnue::EvaluateFresh(*choice.Active(), strong::FromBoard(e.s.pos, side), side);
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name + ".nnue";
    if (c.write) WriteFile(path, c.bytes);
    // Cleared for each case, so a reason left by the case before cannot satisfy the check that
    // this refusal gave one.
    fault.clear();
    EXPECT_FALSE(choice.Set(path, &fault)) << c.name;
    EXPECT_NE(fault, "") << c.name;
    EXPECT_EQ(choice.Active(), &nnue::Embedded()) << c.name;
    EXPECT_EQ(choice.Name(), nnue::kBuiltIn) << c.name;
  }
  // A whole network from a file is taken, and the hand-made evaluation can be chosen.
  WriteFile(dir + "/copy.nnue", good);
  EXPECT_TRUE(choice.Set(dir + "/copy.nnue", &fault)) << fault;
  ASSERT_NE(choice.Active(), nullptr);
  // The network read from the file is an object of its own, yet it must score exactly as the
  // built-in one.
  EXPECT_NE(choice.Active(), &nnue::Embedded());
  EXPECT_EQ(nnue::EvaluateFresh(*choice.Active(), strong::FromBoard(e.s.pos, side), side), builtIn);
  // The same weights as a correction to the hand-made evaluation: the two scores are added.
  std::string correction = good;
  // Only the version in the header changes. The hash covers the bytes after the header, so it
  // still matches.
  correction[4] = static_cast<char>(nnue::kVersionOnHandMade);
  WriteFile(dir + "/correction.nnue", correction);
  EXPECT_TRUE(choice.Set(dir + "/correction.nnue", &fault)) << fault;
  strong::Evaluator evaluator;
  evaluator.UseNetwork(choice.Active());
  const strong::StrongPosition board = strong::FromBoard(e.s.pos, side);
  EXPECT_EQ(evaluator.Evaluate(board, side), evaluator.HandMade(board, side) + builtIn);
  EXPECT_TRUE(choice.Set(nnue::kHandMade, &fault));
  EXPECT_EQ(choice.Active(), nullptr);
  // The evaluator was given a pointer, so a new choice has to be handed to it again; null selects
  // the hand-made evaluation alone.
  evaluator.UseNetwork(choice.Active());
  EXPECT_EQ(evaluator.Evaluate(board, side), evaluator.HandMade(board, side));
  EXPECT_TRUE(choice.Set(nnue::kDefaultEvalFile, &fault));
  EXPECT_EQ(choice.Active(), &nnue::Embedded());
  // The files go first because a directory that is not empty cannot be removed. Removing the
  // "missing" file fails, and the result is ignored.
  for (const auto& c : cases) std::remove((dir + "/" + c.name + ".nnue").c_str());
  std::remove((dir + "/copy.nnue").c_str());
  std::remove((dir + "/correction.nnue").c_str());
  std::remove(dir.c_str());
}

TEST(StrongNnueTest, UciRefusesABadEvalFileWithAnInfoString) {
  // Only bad.nnue is supplied to the run, so the first option meets a file with wrong contents,
  // the second a file that is not there, and the third returns to the built-in network.
  const test::EngineRun r = test::RunEngine(
      "uci\nsetoption name EvalFile value bad.nnue\nsetoption name EvalFile value none.nnue\n"
      "setoption name EvalFile value <built-in>\nquit\n",
      {}, {{"bad.nnue", "QVNN but not a network"}});
  EXPECT_NE(r.output.find("option name EvalFile type string default "), std::string::npos);
  EXPECT_NE(r.output.find("info string EvalFile refused: bad.nnue: "), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("info string EvalFile refused: cannot open none.nnue"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("info string EvalFile: the strong search evaluates with <built-in>"),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace quorvane
