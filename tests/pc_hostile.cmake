# The PC against what a hostile user hands it: files that are not files,
# big files, printers that stall or fail, long work.
add_executable(pc_hostile_test pc_hostile_test.cpp)
target_link_libraries(pc_hostile_test PRIVATE show installer pc_headless GTest::gtest_main)
# A test that blocks fails by running out of time.
gtest_discover_tests(pc_hostile_test PROPERTIES TIMEOUT 60)

add_test(NAME e2e_kelshow_printer
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/kelshow_printer.sh $<TARGET_FILE:KELSHOW> ${CMAKE_BINARY_DIR}/KELVUE)
# Signals, and the terminal's own signal keys in both programs.
add_test(NAME e2e_kelshow_signals
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/kelshow_signals.sh $<TARGET_FILE:KELSHOW> ${CMAKE_BINARY_DIR}/KELVUE
                 $<TARGET_FILE:install_program>)
set_tests_properties(e2e_kelshow_printer e2e_kelshow_signals PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
