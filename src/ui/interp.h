// The command reader and the engine protocol.
#pragma once

namespace quorvane {

struct Console;

void InputCommand(Console& s);

}  // namespace quorvane
