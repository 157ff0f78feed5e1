// The program: the classic front end, which hands over to the UCI front end when a line
// begins with "uci".
#include <vector>

#include "engine/bench.h"
#include "engine/perft.h"
#include "uci/uci.h"
#include "ui/startup.h"

namespace {

// Words that run a tool instead of a game ("quorvane WORD ARGS..."): {word, --help line, the
// function that runs it and returns the exit status}.
const std::vector<quorvane::SubCommand> kSubCommands = {
    {"bench",
     "bench [classic] [DEPTH [THREADS [HASH]]]\n"
     "                            fixed-depth searches of fixed positions by the strong search\n"
     "                            (or the classic one), ending with \"Nodes searched: N\" and\n"
     "                            \"Nodes/second: M\"; the default is one thread, Hash 16",
     [](const quorvane::CommandLine& line) { return quorvane::BenchCommand(line.subArgs); }},
    {"perft",
     "perft DEPTH [FEN]         the number of legal move sequences of DEPTH plies from the\n"
     "                            start position or the FEN (Chess960 castling letters read as\n"
     "                            such), by root move, ending with \"Nodes searched: N\"",
     [](const quorvane::CommandLine& line) { return quorvane::PerftCommand(line.subArgs); }},
};

}  // namespace

int main(int argc, char** argv) {
  return quorvane::RunMain(argc, argv, quorvane::uci::RunUci, kSubCommands);
}
