// "go": the search on the GUI's position, its report and its one "bestmove".
#pragma once

#include <string>
#include <vector>

#include "uci/session.h"

namespace quorvane::uci {

// Every "go" ends in exactly one bestmove: "bestmove 0000" when there is no position or no
// legal move; an infinite or ponder search sends it only after "stop" or "ponderhit".
void AnswerGo(EngineSession& s, Session& session, const std::vector<std::string>& words);

}  // namespace quorvane::uci
