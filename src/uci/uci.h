// The UCI front end: a second front end over the same search, entered by the line "uci".
#pragma once

#include "uci/session.h"

namespace quorvane::uci {

// Speaks UCI on standard input and output until "quit" or the end of input; the "uci" line
// that led here has been read already, and is answered first. Returns the exit status.
int RunUci(EngineSession& s);

}  // namespace quorvane::uci
