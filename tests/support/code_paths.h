// The builds of the hot code this machine runs (the baseline one always, the x86-64-v3 one
// where the processor has it), and a guard that puts the copy in use back at the end of a
// test.
#pragma once

#include <vector>

#include "board/codepath.h"

namespace quorvane::test {

inline std::vector<CodePath> RunnableCodePaths() {
  std::vector<CodePath> paths = {CodePath::kBaseline};
  if (MachineHasV3()) paths.push_back(CodePath::kV3);
  return paths;
}

class CodePathGuard {
 public:
  explicit CodePathGuard(CodePath path) : saved_(ActiveCodePath()) { SetCodePath(path); }
  ~CodePathGuard() { SetCodePath(saved_); }
  CodePathGuard(const CodePathGuard&) = delete;
  CodePathGuard& operator=(const CodePathGuard&) = delete;

 private:
  CodePath saved_;
};

}  // namespace quorvane::test
