// The command reader and the engine protocol.
#pragma once

namespace quorvane {

void InputCommand();

}  // namespace quorvane
