// The command reader and the engine protocol.
#pragma once

namespace quorvane {

struct Search;

void InputCommand(Search& s);

}  // namespace quorvane
