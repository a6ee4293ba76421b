# End-to-end: the real programs in a real terminal.
foreach(script kelshow_start kelshow_slides kelshow_fatal kelshow_documents kelshow_print)
  add_test(NAME e2e_${script}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}.sh $<TARGET_FILE:KELSHOW> ${CMAKE_BINARY_DIR}/KELVUE)
  set_tests_properties(e2e_${script} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endforeach()

add_executable(teletype_probe ${CMAKE_CURRENT_SOURCE_DIR}/teletype_probe.cpp)
target_link_libraries(teletype_probe PRIVATE console)
add_test(NAME e2e_teletype
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/teletype.sh $<TARGET_FILE:teletype_probe>)
set_tests_properties(e2e_teletype PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The kit installed onto a temporary drive C, then the installed slide show.
if(TARGET kit)
  add_test(NAME e2e_install_kit COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_kit.sh ${CMAKE_BINARY_DIR}/dist)
  set_tests_properties(e2e_install_kit PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endif()
