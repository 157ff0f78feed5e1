// The console and xboard front end's object: the engine session it plays through, with what the
// front end keeps between commands. The program makes one and passes it down; nothing of it lives
// at namespace scope, so two front ends in one process keep apart.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "engine/session.h"
#include "search/engine.h"
#include "ui/flags.h"

namespace quorvane {

// Where the current game began, remembered as it begins: a new game, the end of an edit (the
// board as it stands then), a loaded game (the records taken back from its board).
struct GameStart {
  enum Kind { New, Edited, Loaded };
  Kind kind = New;
  std::array<int16_t, 64> board = Stboard;
  std::array<int16_t, 64> color = Stcolor;
  std::array<int16_t, 2> castld{}, kingmoved{};
};

// The move played on the board for pondering, kept until it is taken back.
struct PonderedMove {
  MoveNode node{};
  MoveUndo undo;
};

// Like the engine object's areas, the front end's are bases, so the flags read as members
// (s.force, s.xboard_mode, s.mvstr1); the accessors name an area where it is reset or copied
// whole.
struct Console : EngineSession, PlayFlags, Protocol, MoveText {
  GameStart gameStart;
  PonderedMove pondered;
  // A line came while an analysis that goes on after it was running (the line stopped it).
  bool analysisStopped = false;
  // The UCI front end that may take over (none: the "uci" word is ignored), and whether a
  // "uci" line asked it to.
  int (*uciEntry)(EngineSession&) = nullptr;
  bool uciRequested = false;

  PlayFlags& playFlags() { return *this; }
  Protocol& protocol() { return *this; }
  MoveText& notation() { return *this; }
  const Protocol& protocol() const { return *this; }
  const MoveText& notation() const { return *this; }
};

}  // namespace quorvane
