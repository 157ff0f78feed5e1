# Cross build of the Windows console program with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF
#   cmake --build build-windows --target quorvane
# The result, quorvane.exe, is linked statically and needs no DLL beside the system ones.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVANE_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Target triplet of the cross tools")

# The strong search runs on threads (std::thread), which the posix threads variant has; it is
# linked statically with its winpthread, so the program still needs no DLL of its own.
find_program(CMAKE_CXX_COMPILER NAMES
             ${QUORVANE_MINGW_PREFIX}-g++-posix
             ${QUORVANE_MINGW_PREFIX}-g++
             REQUIRED)

# Look for headers and libraries only in the target's tree, programs only on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The installed book's path is compiled in, so give it a Windows default rather than /usr/local.
set(CMAKE_INSTALL_PREFIX "C:/Program Files/Quorvane" CACHE PATH "Where the program is installed")
