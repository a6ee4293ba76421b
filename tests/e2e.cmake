# End-to-end: the real programs in a real terminal.
add_test(NAME e2e_kelshow_start
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/kelshow_start.sh $<TARGET_FILE:KELSHOW> ${CMAKE_BINARY_DIR}/KELVUE)
set_tests_properties(e2e_kelshow_start PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

add_executable(teletype_probe ${CMAKE_CURRENT_SOURCE_DIR}/teletype_probe.cpp)
target_link_libraries(teletype_probe PRIVATE console)
add_test(NAME e2e_teletype
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/teletype.sh $<TARGET_FILE:teletype_probe>)
set_tests_properties(e2e_teletype PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
