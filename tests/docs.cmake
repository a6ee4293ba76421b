# The eight documentation text files that KELSHOW lists, shows and prints.
add_executable(docs_test ${CMAKE_CURRENT_LIST_DIR}/docs_test.cpp)
target_link_libraries(docs_test PRIVATE GTest::gtest_main)
target_compile_definitions(docs_test PRIVATE DOCS_DIR="${CMAKE_SOURCE_DIR}/content/docs")
gtest_discover_tests(docs_test)
