# The real terminal: odd terminals and locales, keys while too small,
# --help and --version, the screen left after the end.
add_executable(premature_probe ${CMAKE_CURRENT_SOURCE_DIR}/premature_probe.cpp)
target_link_libraries(premature_probe PRIVATE console)
add_test(NAME e2e_kelshow_terminal
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/kelshow_terminal.sh $<TARGET_FILE:KELSHOW>
                 ${CMAKE_BINARY_DIR}/KELVUE $<TARGET_FILE:slidec> $<TARGET_FILE:premature_probe>
                 $<TARGET_FILE:teletype_probe>)
set_tests_properties(e2e_kelshow_terminal PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
