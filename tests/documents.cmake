# The pager, the file printer and the documentation browser.
add_executable(documents_test documents_test.cpp)
target_link_libraries(documents_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(documents_test)
