# The print run: the selection screen and its totals, the contents and index
# question, the printer set-up and reset codes, and the colours around it.
add_executable(printrun_test printrun_test.cpp)
target_link_libraries(printrun_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(printrun_test)
