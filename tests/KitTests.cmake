# The two ways a test joins the suite: a GoogleTest binary, or an end-to-end
# script.
#
# Every test carries one label, so that a part of the suite runs alone
# (ctest -L unit):
#   unit  a GoogleTest case that takes under half a second in the Release
#         build; ctest -L unit -j8 runs them all in about half a second
#   slow  a GoogleTest case that takes longer: a 5 GiB file, a printer
#         program that sleeps, a lock or a child waited for, a hundred
#         thousand pages; kit_add_gtest names them in SLOW
#   e2e   a script that runs the real programs (in tmux, a prefix, a spooler)
#   fuzz  a fuzz target run for a few seconds (the fuzz build only)

# kit_add_gtest(NAME SOURCES file... [LIBS lib...] [DEFINITIONS def...]
#               [DEPENDS target...] [SLOW case...] [TIMEOUT seconds])
# A GoogleTest binary NAME made of SOURCES, linked with LIBS, built after the
# DEPENDS targets whose files it uses; each of its cases is a test of its own.
# SLOW names cases (Suite.Case, or a GoogleTest pattern) labelled slow; the
# others are unit. TIMEOUT ends a case that blocks.
function(kit_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "SOURCES;LIBS;DEFINITIONS;DEPENDS;SLOW")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kit_add_gtest(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/harness)
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  set(properties)
  if(arg_TIMEOUT)
    list(APPEND properties TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_SLOW)
    list(JOIN arg_SLOW ":" slow)
    gtest_discover_tests(${name} TEST_FILTER "-${slow}" PROPERTIES LABELS unit ${properties})
    gtest_discover_tests(${name} TEST_FILTER "${slow}" PROPERTIES LABELS slow ${properties})
  else()
    gtest_discover_tests(${name} PROPERTIES LABELS unit ${properties})
  endif()
endfunction()

# kit_add_e2e(NAME SCRIPT [ARG...] [TIMEOUT seconds])
# The bash script SCRIPT (beside the calling CMakeLists.txt) run with ARGs;
# status 77 means it cannot run here (no tmux, not root, ...) and skips.
function(kit_add_e2e name script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 180)
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${arg_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT ${arg_TIMEOUT})
endfunction()
