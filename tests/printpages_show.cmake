# The sample slide show on paper: page counts of every section, and the
# contents and index that go with it.
add_executable(printpages_show_test printpages_show_test.cpp)
target_link_libraries(printpages_show_test PRIVATE show pc_headless GTest::gtest_main)
target_compile_definitions(printpages_show_test PRIVATE KELVUE_DIR="${CMAKE_BINARY_DIR}/KELVUE")
add_dependencies(printpages_show_test kelvue)
gtest_discover_tests(printpages_show_test)
