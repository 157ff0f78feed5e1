# The fitting tool writes its output file whole or not at all: a failed fit leaves the old file
# as it was and exits non-zero; a fit that works replaces it with a complete weights file.
#   cmake -DTUNE=quorvane_tune -DWORK=DIR -P check_tune.cmake
cmake_minimum_required(VERSION 3.16)

function(fail message)
  message(FATAL_ERROR "check_tune: ${message}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(weights "${WORK}/eval_weights.h")
set(old "the old weights\n")
file(WRITE "${weights}" "${old}")
file(WRITE "${WORK}/empty.txt" "")

# Positions of a few short games: after 1.e4 and after 1.e4 e5 2.Nf3 Nc6, with varied results.
set(positions "")
foreach(i RANGE 1 30)
  math(EXPR r "${i} % 3")
  if(r EQUAL 0)
    set(result 1)
  elseif(r EQUAL 1)
    set(result 0)
  else()
    set(result 0.5)
  endif()
  string(APPEND positions
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1;-20;e7e5;${result}\n"
         "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3;15;f1b5;${result}\n")
endforeach()
file(WRITE "${WORK}/games.txt" "${positions}")

# Each failure: its arguments, then what the message must say.
set(cases
    "--out|${weights}|${WORK}/missing.txt" "no positions in"
    "--out|${weights}|${WORK}/empty.txt" "no positions in"
    "--out|${weights}|${WORK}/games.txt|0" "ITERATIONS must be a positive number"
    "--out|${weights}|${WORK}/games.txt|5|1e-7|nan" "K must be 0"
    "--out|${WORK}/no/such/dir/eval_weights.h|${WORK}/games.txt|5" "cannot create")
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  list(GET cases ${i} args)
  math(EXPR j "${i} + 1")
  list(GET cases ${j} expected)
  string(REPLACE "|" ";" args "${args}")
  execute_process(COMMAND "${TUNE}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(rc EQUAL 0)
    fail("succeeded on ${args}")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at LESS 0)
    fail("on ${args} the message does not say '${expected}':\n${err}")
  endif()
  file(READ "${weights}" now)
  if(NOT now STREQUAL old)
    fail("a failed fit (${args}) changed ${weights}")
  endif()
endforeach()
execute_process(COMMAND "${TUNE}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  fail("no arguments: exit status ${rc}, not 2")
endif()

execute_process(COMMAND "${TUNE}" --out "${weights}" "${WORK}/games.txt" 5
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("the fit failed (${rc}):\n${err}")
endif()
file(READ "${weights}" now)
foreach(part "written by quorvane_tune" "Fitted with: quorvane_tune --out" "kEvalWeights[] = {"
             "kKingDangerWeights[] = {" "}  // namespace quorvane::strong\n")
  string(FIND "${now}" "${part}" at)
  if(at LESS 0)
    fail("the written file lacks '${part}':\n${now}")
  endif()
endforeach()
if(EXISTS "${weights}.new")
  fail("the temporary ${weights}.new was left behind")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "check_tune: failures leave the file, a fit replaces it whole")
