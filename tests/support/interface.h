// The classic front end's flags in a known, quiet state for tests.
#pragma once

namespace quorvane::test {

// Play flags and protocol at their defaults, then xboard mode on: no prompts or pictures.
void QuietInterface();

}  // namespace quorvane::test
