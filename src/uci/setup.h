// Positions as the GUI sends them: "position startpos|fen ... [moves ...]".
#pragma once

#include <string>
#include <vector>

#include "uci/session.h"

namespace quorvane::uci {

// "position ...", already split into words. A position the engine refuses (a bad FEN, an
// illegal move, a record too long) leaves none: "go" then answers at once with no move, so
// no search ever runs on the wrong side's position.
void SetPositionCommand(EngineSession& s, const std::vector<std::string>& words);

}  // namespace quorvane::uci
