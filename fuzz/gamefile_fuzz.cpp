// The game loader fed arbitrary files. A file is either refused and changes nothing, or
// loads a game that is sound, saves to a file that loads to the same game, is written as PGN
// without a change to it, and can be taken back and played on.
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/state.h"
#include "harness.h"
#include "search/clock.h"
#include "search/select.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/gamefile.h"
#include "ui/globals.h"
#include "ui/pgn.h"
#include "ui/startup.h"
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

  static GameState Take() {
    GameState s{};
    s.board = quorvane::board;
    s.color = quorvane::color;
    s.mvboard = Mvboard;
    for (int i = 0; i <= GameCnt && i < kMaxGamePlies; ++i) {
      s.records[i] = GameList[i];
      s.records[i].moveFlags = 0;  // not part of a saved game
    }
    s.gameCnt = GameCnt;
    s.game50 = Game50;
    s.computer = quorvane::computer;
    s.opponent = quorvane::opponent;
    s.tcFlag = TCflag;
    s.operatorTime = OperatorTime;
    s.castld = quorvane::castld;
    s.kingmoved = quorvane::kingmoved;
    s.clocks = TimeControl;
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

bool Load(const char* name) {
  fuzz::SetConfined(true);
  const bool ok = LoadGameFrom(name);
  fuzz::SetConfined(false);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterSandbox(*argc, *argv);
  fuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ClearSandbox();
  fuzz::ResetProcessState();
  xboard_mode = 1;
  NewGame();

  const GameState before = GameState::Take();
  fuzz::WriteSandboxFile("game", data, size);
  if (!Load("game")) {
    const char* changed = GameState::Take().Diff(before);
    if (changed != nullptr) fuzz::Fail("refused file", std::string("it changed ") + changed);
    fuzz::CheckGame("after a refused file");
    return 0;
  }
  fuzz::CheckGame("after loading");
  fuzz::CheckSides("after loading");
  if (GameCnt > kMaxGamePlies - 1) fuzz::Fail("load", "more records than a game holds");

  // What is loaded saves to a file that loads to the same game.
  const GameState loaded = GameState::Take();
  if (!SaveGameTo("copy")) fuzz::Fail("save", "cannot write the copy");
  if (!Load("copy")) fuzz::Fail("reload", "the saved copy is refused");
  if (const char* changed = GameState::Take().Diff(loaded)) {
    fuzz::Fail("reload", std::string("the saved copy differs in ") + changed);
  }

  // Its PGN is written from the start its records lead back to, or from its position.
  GamePgn();
  if (const char* changed = GameState::Take().Diff(loaded)) {
    fuzz::Fail("pgn", std::string("writing the PGN changed ") + changed);
  }
  fuzz::CheckGame("after writing the PGN");

  // Take back a few of its moves (they need not fit the position), then play on.
  for (int i = 0; i < 3 && GameCnt >= 0; ++i) {
    Undo();
    fuzz::CheckGame("after a take-back");
  }
  MaxSearchDepth = 1;
  Level = 1000;
  int16_t side = opponent;
  for (int ply = 0; ply < 4 && !mate && GameCnt < kMaxGameRecords - 1; ++ply) {
    force = 0;
    EngineMove(side, 1);  // checked by the harness
    side = otherside[side];
  }
  fuzz::CheckGame("after playing on");
  return 0;
}
