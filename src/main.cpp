// The program: the classic front end, which hands over to the UCI front end when a line
// begins with "uci".
#include <vector>

#include "uci/uci.h"
#include "ui/startup.h"

namespace {

// Words that run a tool instead of a game ("quorvane WORD ARGS..."): {word, --help line, the
// function that runs it and returns the exit status}.
const std::vector<quorvane::SubCommand> kSubCommands = {};

}  // namespace

int main(int argc, char** argv) {
  return quorvane::RunMain(argc, argv, quorvane::uci::RunUci, kSubCommands);
}
