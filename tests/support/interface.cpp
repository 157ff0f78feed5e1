/*
 * Overwrites shared front-end flags, so an earlier test's values don't persist.
 */
#include "support/interface.h"

#include "ui/flags.h"

namespace quorvane::test {

void QuietInterface() {
  playFlags = PlayFlags{};
  protocol = Protocol{};
  quit = bothsides = stopSearch = 0;
  xboard_mode = 1;
}

}  // namespace quorvane::test
