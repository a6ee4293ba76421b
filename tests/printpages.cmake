# The printed slide pages: layout, margin, footers, failures and the byte
# stream of a small section.
add_executable(printpages_test printpages_test.cpp)
target_link_libraries(printpages_test PRIVATE show pc_headless GTest::gtest_main)
target_compile_definitions(printpages_test PRIVATE GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/printpages")
gtest_discover_tests(printpages_test)
