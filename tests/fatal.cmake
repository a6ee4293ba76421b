# Text helpers, the Y/N reply and the fatal-error screen.
add_executable(fatal_test fatal_test.cpp)
target_link_libraries(fatal_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(fatal_test)
