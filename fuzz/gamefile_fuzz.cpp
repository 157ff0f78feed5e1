// The game loader fed arbitrary files. A file is either refused and changes nothing, or
// loads a game that is sound, saves to a file that loads to the same game, is written as PGN
// without a change to it, and can be taken back and played on.
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/state.h"
#include "harness.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/select.h"
#include "ui/console.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/gamefile.h"
#include "ui/pgn.h"
#include "ui/turn.h"

namespace {

using namespace quorvane;

// Everything a load may change.
struct GameState {
  std::array<int16_t, 64> board, color, mvboard;
  std::array<GameRecord, kMaxGamePlies> records;
  int16_t gameCnt, game50, computer, opponent, tcFlag, operatorTime;
  std::array<int16_t, 2> castld, kingmoved;
  TimeControlRecord clocks;

  static GameState Take(const Search& e) {
    GameState s{};
    s.board = e.pos.board;
    s.color = e.pos.color;
    s.mvboard = e.pos.Mvboard;
    for (int i = 0; i <= e.GameCnt && i < kMaxGamePlies; ++i) {
      s.records[i] = e.GameList[i];
      s.records[i].moveFlags = 0;  // not part of a saved game
    }
    s.gameCnt = e.GameCnt;
    s.game50 = e.Game50;
    s.computer = e.computer;
    s.opponent = e.opponent;
    s.tcFlag = e.TCflag;
    s.operatorTime = e.OperatorTime;
    s.castld = e.pos.castld;
    s.kingmoved = e.pos.kingmoved;
    s.clocks = e.TimeControl;
    return s;
  }

  // The first field that differs, or nullptr.
  const char* Diff(const GameState& o) const {
    if (board != o.board || color != o.color) return "the position";
    if (mvboard != o.mvboard) return "Mvboard";
    if (gameCnt != o.gameCnt || game50 != o.game50) return "GameCnt or Game50";
    if (computer != o.computer || opponent != o.opponent) return "the sides";
    if (tcFlag != o.tcFlag || operatorTime != o.operatorTime) return "the time control";
    if (castld != o.castld || kingmoved != o.kingmoved) return "the castling state";
    if (clocks.clockSeconds != o.clocks.clockSeconds || clocks.movesLeft != o.clocks.movesLeft) {
      return "the clocks";
    }
    for (int i = 0; i <= gameCnt && i < kMaxGamePlies; ++i) {
      const GameRecord& a = records[i];
      const GameRecord& b = o.records[i];
      if (a.packedMove != b.packedMove || a.gameScore != b.gameScore ||
          a.searchDepth != b.searchDepth || a.elapsed != b.elapsed ||
          a.takenPiece != b.takenPiece || a.takenColor != b.takenColor ||
          a.nodeCount != b.nodeCount) {
        return "a game record";
      }
    }
    return nullptr;
  }
};

bool Load(Console& s, const char* name) {
  fuzz::SetConfined(true);
  const bool ok = LoadGameFrom(s, name);
  fuzz::SetConfined(false);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterSandbox(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ClearSandbox();
  fuzz::ResetProcessState();
  const auto engine = fuzz::StartEngine();
  Console& s = *engine;
  s.xboard_mode = 1;
  NewConsoleGame(s);

  const GameState before = GameState::Take(s);
  fuzz::WriteSandboxFile("game", data, size);
  if (!Load(s, "game")) {
    const char* changed = GameState::Take(s).Diff(before);
    if (changed != nullptr) fuzz::Fail("refused file", std::string("it changed ") + changed);
    fuzz::CheckGame(s, "after a refused file");
    return 0;
  }
  fuzz::CheckGame(s, "after loading");
  fuzz::CheckSides(s, "after loading");
  if (s.GameCnt > kMaxGamePlies - 1) fuzz::Fail("load", "more records than a game holds");

  // What is loaded saves to a file that loads to the same game.
  const GameState loaded = GameState::Take(s);
  if (!SaveGameTo(s, "copy")) fuzz::Fail("save", "cannot write the copy");
  if (!Load(s, "copy")) fuzz::Fail("reload", "the saved copy is refused");
  if (const char* changed = GameState::Take(s).Diff(loaded)) {
    fuzz::Fail("reload", std::string("the saved copy differs in ") + changed);
  }

  // Its PGN is written from the start its records lead back to, or from its position.
  GamePgn(s);
  if (const char* changed = GameState::Take(s).Diff(loaded)) {
    fuzz::Fail("pgn", std::string("writing the PGN changed ") + changed);
  }
  fuzz::CheckGame(s, "after writing the PGN");

  // Take back a few of its moves (they need not fit the position), then play on.
  for (int i = 0; i < 3 && s.GameCnt >= 0; ++i) {
    Undo(s);
    fuzz::CheckGame(s, "after a take-back");
  }
  s.MaxSearchDepth = 1;
  s.Level = 1000;
  int16_t side = s.opponent;
  for (int ply = 0; ply < 4 && !s.mate && s.GameCnt < kMaxGameRecords - 1; ++ply) {
    s.force = 0;
    EngineMove(s, side, 1);  // checked by the harness
    side = otherside[side];
  }
  fuzz::CheckGame(s, "after playing on");
  return 0;
}
