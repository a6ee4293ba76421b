# Fuzz targets (libFuzzer, clang): each reader of outside input. Built only
# in the fuzz build (KIT_FUZZ); each runs a few seconds from its seed corpus.
if(KIT_FUZZ)
  set(fuzz_targets keydecode stx scn pager fileprint dospath slidec)
  set(fuzz_libs_keydecode pc)
  set(fuzz_libs_stx show pc_headless)
  set(fuzz_libs_scn show pc_headless)
  set(fuzz_libs_pager console pc_headless)
  set(fuzz_libs_fileprint console pc_headless)
  set(fuzz_libs_dospath pc_headless)
  set(fuzz_libs_slidec slidec_core)
  add_custom_target(fuzz_targets)
  set(KIT_FUZZ_SECONDS 4 CACHE STRING "Seconds each fuzz target runs in the test suite")
  foreach(target ${fuzz_targets})
    add_executable(${target}_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${target}_fuzz.cpp)
    target_link_libraries(${target}_fuzz PRIVATE ${fuzz_libs_${target}})
    target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${target}_fuzz)
    add_test(NAME fuzz_${target}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run.sh $<TARGET_FILE:${target}_fuzz>
                     ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target} ${KIT_FUZZ_SECONDS})
    set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz TIMEOUT 120)
  endforeach()
endif()
