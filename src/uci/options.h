// The UCI options: the handshake that declares them, and setoption.
#pragma once

#include <string>
#include <vector>

#include "uci/session.h"

namespace quorvane::uci {

// The id lines, the options and "uciok".
void Handshake(const EngineSession& s);

// setoption name <id...> [value <x...>], already split into words.
void SetOption(EngineSession& s, Session& session, const std::vector<std::string>& words);

}  // namespace quorvane::uci
