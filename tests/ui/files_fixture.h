// Shared helpers of the game-file and editor tests: a snapshot of all game state that a
// file or an edit may touch, standard input fed from text, and moves played as in a game.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "search/clock.h"
#include "support/engine_state.h"
#include "support/interface.h"
#include "support/position.h"
#include "ui/flags.h"

namespace quorvane::test {

// Everything a load or an edit could change, compared field by field so a failure names
// the first difference.
struct GameState {
  std::array<int16_t, 64> board, color, Pindex, Mvboard;
  std::array<std::array<int16_t, 16>, 2> PieceList;
  std::array<std::array<int16_t, 8>, 2> PawnCnt;
  std::array<int16_t, 2> PieceCnt, mtl, pmtl, castld, kingmoved;
  uint32_t hashkey, hashbd;
  int16_t epsquare, GameCnt, Game50, computer, opponent, TCflag, OperatorTime, Sdepth, mate;
  int16_t MaxSearchDepth, contempt;
  TimeControlRecord clock;
  std::vector<GameRecord> records;
};

inline GameState CaptureGameState(const Console& s) {
  const Position& p = s.pos;
  GameState state{p.board,       p.color,    p.Pindex,         p.Mvboard,
                  p.PieceList,   p.PawnCnt,  p.PieceCnt,       p.mtl,
                  p.pmtl,        p.castld,   p.kingmoved,      p.hashkey,
                  p.hashbd,      p.epsquare, s.GameCnt,        s.Game50,
                  s.computer,    s.opponent, s.TCflag,         s.OperatorTime,
                  s.Sdepth,      s.mate,     s.MaxSearchDepth, s.contempt,
                  s.TimeControl, {}};
  for (int i = 0; i <= s.GameCnt; ++i) state.records.push_back(s.GameList[i]);
  for (int sq = 0; sq < 64; ++sq) {
    if (p.color[sq] == ColorNone) state.Pindex[sq] = -1;  // stale on empty squares
  }
  return state;
}

inline bool SameRecord(const GameRecord& a, const GameRecord& b) {
  return a.packedMove == b.packedMove && a.gameScore == b.gameScore &&
         a.searchDepth == b.searchDepth && a.elapsed == b.elapsed && a.takenPiece == b.takenPiece &&
         a.takenColor == b.takenColor && a.nodeCount == b.nodeCount && a.moveFlags == b.moveFlags;
}

// "" when equal, else the name of the first field that differs.
inline std::string FirstDifference(const GameState& a, const GameState& b) {
#define QV_FIELD(f) \
  if (!(a.f == b.f)) return #f
  QV_FIELD(board);
  QV_FIELD(color);
  QV_FIELD(Pindex);
  QV_FIELD(Mvboard);
  QV_FIELD(PieceList);
  QV_FIELD(PawnCnt);
  QV_FIELD(PieceCnt);
  QV_FIELD(mtl);
  QV_FIELD(pmtl);
  QV_FIELD(castld);
  QV_FIELD(kingmoved);
  QV_FIELD(hashkey);
  QV_FIELD(hashbd);
  QV_FIELD(epsquare);
  QV_FIELD(GameCnt);
  QV_FIELD(Game50);
  QV_FIELD(computer);
  QV_FIELD(opponent);
  QV_FIELD(TCflag);
  QV_FIELD(OperatorTime);
  QV_FIELD(Sdepth);
  QV_FIELD(mate);
  QV_FIELD(MaxSearchDepth);
  QV_FIELD(contempt);
  QV_FIELD(clock.movesLeft);
  QV_FIELD(clock.clockSeconds);
#undef QV_FIELD
  if (a.records.size() != b.records.size()) return "records";
  for (size_t i = 0; i < a.records.size(); ++i) {
    if (!SameRecord(a.records[i], b.records[i])) return "record " + std::to_string(i);
  }
  return "";
}

// Makes the functions that read words after a prompt read text instead of the terminal.
// The file lives in the working directory, which TempDirTest makes fresh for each test.
inline void FeedStdin(const std::string& text) {
  std::FILE* f = std::fopen("stdin.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
  ASSERT_NE(std::freopen("stdin.txt", "r", stdin), nullptr);
}

// Plays a generated move of side from-to the way the game does, with the record's search
// figures filled in; returns the move's flags (fails the test when it is not generated).
inline uint16_t PlayMove(Search& s, int16_t side, const std::string& from, const std::string& to,
                         int16_t score = 0, uint16_t depth = 0, uint32_t nodes = 0,
                         uint16_t elapsed = 0) {
  const int f = SquareOf(from), t = SquareOf(to);
  s.TrPnt[2] = 0;
  MoveList(s.pos, s.tree(), s.memory(), side, 2);
  for (int i = s.TrPnt[2]; i < s.TrPnt[3]; ++i) {
    MoveNode node = s.Tree[i];
    if (node.fromSq != f || node.toSq != t) continue;
    MoveUndo undo;
    MakeMove(s.pos, s.game(), side, node, undo);
    GameRecord& rec = s.GameList[s.GameCnt];
    rec.gameScore = score;
    rec.searchDepth = depth;
    rec.nodeCount = nodes;
    rec.elapsed = elapsed;
    return node.moveFlags;
  }
  ADD_FAILURE() << "no move " << from << to;
  return 0;
}

// Runs each test in a fresh working directory, since the listing is always "chess.lst", on an
// engine object of its own.
class TempDirTest : public ::testing::Test, protected ConsoleEngine {
 protected:
  void SetUp() override {
    char buf[] = "/tmp/quorvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir_ = buf;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_ = cwd;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ResetPlayState();
  }

  // The starting position and the play settings of a new game, quiet.
  void ResetPlayState() {
    ResetEngine(s);
    ResetEngineState(s);
    QuietInterface(s);
  }
  void TearDown() override {
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
    const std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
  }

  static std::string ReadFile(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "r");
    if (f == nullptr) return "";
    std::string text;
    for (int ch = std::getc(f); ch != EOF; ch = std::getc(f)) text += static_cast<char>(ch);
    std::fclose(f);
    return text;
  }
  static void WriteFile(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(name.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string dir_, old_;
};

}  // namespace quorvane::test
