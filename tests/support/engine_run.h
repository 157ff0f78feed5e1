// Running the built engine as a user would: scripted standard input in a fresh directory.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quorvane::test {

struct EngineRun {
  std::string output;  // everything written to standard output
  int status = -1;     // exit status (124 when it had to be killed for taking too long)
  std::string dir;     // the working directory it ran in (left in place for inspection)
};

// Runs the quorvane binary with input on standard input in a new temporary directory that
// holds the given files (name -> content). Unless the files name "quorvane.book", an empty
// one is written, so an installed book never reaches a test.
EngineRun RunEngine(const std::string& input, const std::vector<std::string>& args = {},
                    const std::map<std::string, std::string>& files = {},
                    int timeout_seconds = 120);

// Reads a file of a run's directory ("" when it is missing).
std::string ReadRunFile(const EngineRun& run, const std::string& name);

std::string ShippedBookPath();

}  // namespace quorvane::test
