// What the UCI front end keeps between commands: RunUci makes one for its run and passes it
// down, so nothing of it lives at namespace scope.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "board/types.h"
#include "strong/position.h"

namespace quorvane::uci {

struct Options {
  int64_t hashMb = 0;
  bool ownBook = true;
  bool ponder = false;
  // As UCI engines read it: positive avoids draws (a draw scores -contempt for the engine).
  int64_t contempt = 0;
  int64_t moveOverhead = 30;
  bool analyseMode = false;    // UCI_AnalyseMode: the client analyses, so no book moves
  bool showWdl = false;        // the strong search's lines carry "wdl W D L"
  int64_t multiPv = 1;         // the strong search reports this many best lines
  bool chess960 = false;       // UCI_Chess960: positions and moves are Chess960's
  bool limitStrength = false;  // the strong search plays at about the rating uciElo
  int64_t uciElo = 1350;
};

struct Session {
  Options options;
  int16_t sideToMove = ColorWhite;
  bool fromStart = true;            // the position is the start and the moves played from it
  bool hasPosition = true;          // false after a refused "position": nothing to search
  bool quit = false;                // the program ends
  std::deque<std::string> pending;  // lines read during a search, for after it
  // With UCI_Chess960 the position lives here (the classic board, which castles only the
  // standard way, holds the same pieces without castling rights).
  strong::StrongPosition chess960Position;
};

}  // namespace quorvane::uci
