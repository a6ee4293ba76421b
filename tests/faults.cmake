# What each program does when things go wrong: disks that fill up, keyboard
# input that ends and breaks at every prompt.
add_executable(faults_disk_test faults_disk_test.cpp)
target_link_libraries(faults_disk_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(faults_disk_test PROPERTIES TIMEOUT 60)

add_executable(faults_input_test faults_input_test.cpp)
target_link_libraries(faults_input_test PRIVATE show pc_headless GTest::gtest_main)
target_compile_definitions(faults_input_test PRIVATE KELVUE_DIR="${CMAKE_BINARY_DIR}/KELVUE")
add_dependencies(faults_input_test kelvue)
gtest_discover_tests(faults_input_test PROPERTIES TIMEOUT 60)

add_executable(faults_install_test faults_install_test.cpp)
target_link_libraries(faults_install_test PRIVATE installer pc_headless PkgConfig::LIBZIP GTest::gtest_main)
target_compile_definitions(faults_install_test PRIVATE KIT_DIR="${CMAKE_BINARY_DIR}/dist")
if(TARGET kit)
  add_dependencies(faults_install_test kit)
endif()
gtest_discover_tests(faults_install_test PROPERTIES TIMEOUT 120)

# End-to-end: breaks and the end of input at every prompt of both programs.
add_test(NAME e2e_faults_prompts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/faults_prompts.sh $<TARGET_FILE:KELSHOW> ${CMAKE_BINARY_DIR}/KELVUE
                 $<TARGET_FILE:install_program>)
set_tests_properties(e2e_faults_prompts PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
