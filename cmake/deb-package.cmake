# The Debian package, made by "cpack -G DEB" in a build directory ("make package" configures
# one for /usr). The package installs under the configured prefix, so the book lands where the
# program looks for it.
set(QUORVANE_MAINTAINER "Quorvane developers <quorvane@example.org>" CACHE STRING
    "The maintainer line of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION 2.03)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console chess engine for xboard")
# Lines as the control file shows them (CPack indents them).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Quorvane plays chess against a person typing moves at a terminal, or as an"
       "engine under xboard or another interface that speaks the xboard (WinBoard)"
       "protocol. It searches by iterative deepening with alpha-beta, a capture"
       "search and a transposition table, plays from an opening book, keeps its own"
       "clocks, and saves and loads games.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xboard)
find_program(QUORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
