// What the UCI front end keeps between commands: RunUci makes one for its run and passes it
// down, so nothing of it lives at namespace scope. The game, the position set up and the
// searches' settings are the engine session's; these are the options that shape a "go", and
// the reading of input.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace quorvane {
struct EngineSession;  // what the front end plays through (engine/session.h)
}  // namespace quorvane

namespace quorvane::uci {

struct Options {
  bool ownBook = true;
  bool ponder = false;
  // As UCI engines read it: positive avoids draws (a draw scores -contempt for the engine).
  int64_t contempt = 0;
  int64_t moveOverhead = 30;
  bool analyseMode = false;    // UCI_AnalyseMode: the client analyses, so no book moves
  bool showWdl = false;        // the strong search's lines carry "wdl W D L"
  int64_t multiPv = 1;         // the strong search reports this many best lines
  bool limitStrength = false;  // the strong search plays at about the rating uciElo
  int64_t uciElo = 1350;
};

struct Session {
  Options options;
  bool quit = false;                // the program ends
  std::deque<std::string> pending;  // lines read during a search, for after it
};

}  // namespace quorvane::uci
