#include "board/codepath.h"

#include <cstdlib>
#include <cstring>

namespace quorvane {

namespace {

bool ProcessorHasV3() {
#if QUORVANE_HAS_V3_PATH
  __builtin_cpu_init();  // the flags may be read before the library's own constructor ran
#if defined(__clang__)
  // Clang names no architecture levels here; every processor with these has LZCNT and MOVBE.
  return __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
         __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("fma") && __builtin_cpu_supports("popcnt");
#else
  return __builtin_cpu_supports("x86-64-v3") != 0;
#endif
#else
  return false;
#endif
}

bool BaselineForced() {
  const char* v = std::getenv("QUORVANE_BASELINE");
  return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

const bool hasV3 = ProcessorHasV3();

}  // namespace

namespace codepath_detail {
bool useV3 = hasV3 && !BaselineForced();
}

CodePath ActiveCodePath() { return UseV3() ? CodePath::kV3 : CodePath::kBaseline; }

bool MachineHasV3() { return hasV3; }

bool SetCodePath(CodePath path) {
  if (path == CodePath::kV3 && !hasV3) return false;
  codepath_detail::useV3 = path == CodePath::kV3;
  return true;
}

const char* CodePathName(CodePath path) { return path == CodePath::kV3 ? "x86-64-v3" : "baseline"; }

}  // namespace quorvane
