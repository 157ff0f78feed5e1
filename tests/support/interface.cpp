/*
 * Overwrites front-end flags in place for tests.
 */
#include "support/interface.h"

#include "ui/console.h"
#include "ui/flags.h"

namespace quorvane::test {

void QuietInterface(Console& s) {
  s.playFlags() = PlayFlags{};
  s.protocol() = Protocol{};
  // Not members of s, so shared between Console objects.
  quit = bothsides = stopSearch = 0;
  s.xboard_mode = 1;
}

}  // namespace quorvane::test
