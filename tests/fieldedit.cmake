# The field editor and its number and yes/no wrappers.
add_executable(fieldedit_test fieldedit_test.cpp)
target_link_libraries(fieldedit_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(fieldedit_test)
