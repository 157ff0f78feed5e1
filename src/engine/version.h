// The program's name as it gives it: the banner, xboard's feature line, the PGN tags.
#pragma once

namespace quorvane {

inline constexpr const char* kVersion = "2.03 QM";
inline constexpr const char* kBuildDate = "11-26-2009";

}  // namespace quorvane
