# Installs the build into PREFIX and checks the result: the program, the book, the manual page
# and xboard's registration file, nothing else and nothing outside PREFIX; the book path
# compiled into the program is where the install puts the book under the configured prefix;
# the installed program plays from the installed book.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DCONFIGURED_PREFIX=... -DSHIPPED_BOOK=... -P this
cmake_minimum_required(VERSION 3.16)
function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${log}")
endif()

file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed)
set(program "")
set(book "")
set(man "")
set(eng "")
foreach(path IN LISTS installed)
  string(FIND "${path}" "${PREFIX}/" at)
  if(NOT at EQUAL 0)
    fail("installed outside the prefix: ${path}")
  endif()
  file(RELATIVE_PATH rel "${PREFIX}" "${path}")
  if(rel MATCHES "^(bin|games)/quorvane$")
    set(program "${rel}")
  elseif(rel MATCHES "/quorvane\\.book$")
    set(book "${rel}")
  elseif(rel MATCHES "^share/man/man6/quorvane\\.6(\\.gz)?$")
    set(man "${rel}")
  elseif(rel STREQUAL "share/games/plugins/xboard/quorvane.eng")
    set(eng "${rel}")
  else()
    fail("unexpected file installed: ${rel}")
  endif()
endforeach()
foreach(what program book man eng)
  if("${${what}}" STREQUAL "")
    fail("no ${what} among the installed files:\n${installed}")
  endif()
endforeach()

file(READ "${PREFIX}/${book}" installedBook)
file(READ "${SHIPPED_BOOK}" shippedBook)
if(NOT installedBook STREQUAL shippedBook)
  fail("${book} is not the shipped book")
endif()

file(READ "${PREFIX}/${eng}" registration)
if(NOT registration STREQUAL "plugin spec 0.0\nquorvane\nchess\n")
  fail("${eng} does not register the engine as xboard reads it:\n${registration}")
endif()

if(man MATCHES "\\.6$")
  find_program(GROFF groff)
  if(GROFF)
    execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z "${PREFIX}/${man}"
                    RESULT_VARIABLE rc ERROR_VARIABLE warnings)
    if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
      fail("the manual page does not format cleanly:\n${warnings}")
    endif()
  endif()
endif()

file(STRINGS "${PREFIX}/${program}" paths REGEX "quorvane\\.book$")
if(NOT "${CONFIGURED_PREFIX}/${book}" IN_LIST paths)
  fail("the program does not look for ${CONFIGURED_PREFIX}/${book} (it knows: ${paths})")
endif()

# Started where the installed book is, the program must answer 1. e4 from it.
get_filename_component(bookDir "${PREFIX}/${book}" DIRECTORY)
file(WRITE "${PREFIX}/input.txt" "e2e4\nquit\n")
execute_process(COMMAND "${PREFIX}/${program}" INPUT_FILE "${PREFIX}/input.txt"
                WORKING_DIRECTORY "${bookDir}" TIMEOUT 30
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nNodes= 0 [^\n]*\n.*My move is: [a-h][1-8][a-h][1-8]\n")
  fail("the installed program did not play from the installed book (${rc}):\n${out}")
endif()
message(STATUS "installed ${program}, ${book}, ${man}, ${eng}")
# All is well: the prefix goes (after a failure it stays for a look).
file(REMOVE_RECURSE "${PREFIX}")
