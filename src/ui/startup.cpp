#include "ui/startup.h"

#include "board/board.h"
#include "board/keys.h"

namespace quorvane {

const char* const kVersion = "2.03 QM";
const char* const kBuildDate = "11-26-2009";

// Until the command reader lands the program only sets up its board.
int RunMain(int, char**) {
  InitializeHashCodes();
  SetupStartingPosition();
  return 0;
}

}  // namespace quorvane
