# The Debian package, made by "cpack -G DEB" in a build directory ("make package" configures
# one for /usr). The package installs under the configured prefix, so the book lands where the
# program looks for it.
set(QUORVANE_MAINTAINER "Quorvane developers <quorvane@example.org>" CACHE STRING
    "The maintainer line of the Debian package")

# The version is the one the release notes' latest entry names, as Debian reads it, so the two
# cannot drift apart.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog quorvane_changelog_top LIMIT_COUNT 1)
if(NOT quorvane_changelog_top MATCHES "^quorvane \\(([^) ]+)\\) ")
  message(FATAL_ERROR "dist/changelog does not begin with an entry for quorvane: "
                      "${quorvane_changelog_top}")
endif()
set(CPACK_PACKAGE_VERSION ${CMAKE_MATCH_1})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for the console, xboard and UCI interfaces")
# Lines as the control file shows them (CPack indents them; a lone "." is an empty line).
set(quorvane_description_play
    "Quorvane plays chess against a person typing moves at a terminal, or as an"
    "engine under a graphical interface or match runner: it speaks the xboard"
    "(WinBoard) protocol and the UCI protocol, and registers itself with xboard.")
set(quorvane_description_search
    "Its classic search works by iterative deepening with alpha-beta, a capture"
    "search and a transposition table. It plays from an opening book, keeps its"
    "own clocks, saves and loads games, and plays games of up to 12,000 plies"
    "under an interface.")
set(quorvane_description_strong
    "A second, much stronger search (--search=strong, or the UCI option Search)"
    "prunes and reduces as modern engines do, has an evaluation of its own and"
    "runs on up to 256 threads (UCI Threads, xboard cores). xboard lists the"
    "engine twice, once for each search.")
# (No semicolons in these lines: CMake would split a line there.)
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION ${quorvane_description_play} "."
       ${quorvane_description_search} "." ${quorvane_description_strong})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The engine enhances xboard, which lists it by itself (the registrations); polyglot adapts
# between the xboard and UCI protocols, for an interface that speaks only one of them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS polyglot)
set(CPACK_DEBIAN_PACKAGE_ENHANCES xboard)
find_program(QUORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

# A stripped install (the package's) also drops the compiler's notes that strip keeps, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUORVANE_INSTALL_BINDIR}/quorvane\"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"strip failed (\${rc})\")
    endif()
  endif()")

include(CPack)
