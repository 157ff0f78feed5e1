// Which build of the hot code runs: the baseline x86-64 one, or a second copy compiled for
// x86-64-v3 (AVX2, BMI1/2, LZCNT, POPCNT, MOVBE) where the processor has it. Both copies
// compute the same values to the bit; the choice is made once at start-up. The search has
// two copies, each with its generation, make/unmake and evaluation inlined into it, so
// these run as v3 code inside the v3 search; the attack maps, which the v3 copy builds with
// vector instructions, choose their copy on every call, so callers need not know.
#pragma once

namespace quorvane {

enum class CodePath { kBaseline, kV3 };

// The copy in use: x86-64-v3 when the processor and the build have it, unless the
// environment variable QUORVANE_BASELINE is set (to anything but "" or "0").
CodePath ActiveCodePath();
// True when this build holds the x86-64-v3 copy and the processor runs it.
bool MachineHasV3();
// Switches the copy in use (for tests and measurement; not while a search runs): false, and
// nothing changed, when kV3 is asked for where it cannot run.
bool SetCodePath(CodePath path);
// The name of a copy, for reports: "baseline" or "x86-64-v3".
const char* CodePathName(CodePath path);

namespace codepath_detail {
extern bool useV3;
}
// What each dispatch reads: one load of a flag, the same all along a search.
inline bool UseV3() { return codepath_detail::useV3; }

}  // namespace quorvane

// The second copy of a function: compiled for x86-64-v3, with everything it calls inlined
// into it (flatten) so the callees run as v3 code too; calls stop at noinline functions. Where the
// compiler or the processor family has no such target, the copy is an ordinary function and is
// never chosen.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QUORVANE_HAS_V3_PATH 1
#define QUORVANE_V3_COPY __attribute__((target("arch=x86-64-v3"), flatten, noinline))
#define QUORVANE_NOINLINE __attribute__((noinline))
#define QUORVANE_FORCE_INLINE inline __attribute__((always_inline))
// A helper of a v3 copy that names v3 instructions (intrinsics).
#define QUORVANE_V3_INLINE inline __attribute__((target("arch=x86-64-v3"), always_inline))
#else
#define QUORVANE_HAS_V3_PATH 0
#define QUORVANE_V3_COPY
#if defined(_MSC_VER)
#define QUORVANE_NOINLINE __declspec(noinline)
#define QUORVANE_FORCE_INLINE __forceinline
#else
#define QUORVANE_NOINLINE
#define QUORVANE_FORCE_INLINE inline
#endif
#endif
