# The sample slide show as built.
add_executable(sample_show_test sample_show_test.cpp)
target_link_libraries(sample_show_test PRIVATE show slidec_core pc_headless GTest::gtest_main)
target_compile_definitions(sample_show_test PRIVATE KELVUE_DIR="${CMAKE_BINARY_DIR}/KELVUE"
                                                   SLIDES_DIR="${CMAKE_SOURCE_DIR}/content/slides")
add_dependencies(sample_show_test kelvue)
gtest_discover_tests(sample_show_test)
