# The printer codes, their file and their entry screen.
add_executable(printcodes_test printcodes_test.cpp)
target_link_libraries(printcodes_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(printcodes_test)
