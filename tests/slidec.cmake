# slidec, the slide compiler: its core and its command line.
add_executable(slidec_test ${CMAKE_CURRENT_LIST_DIR}/slidec_test.cpp)
target_link_libraries(slidec_test PRIVATE slidec_core GTest::gtest_main)
target_compile_definitions(slidec_test PRIVATE
  SLIDEC_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/slidec"
  SLIDEC_BIN="$<TARGET_FILE:slidec>")
add_dependencies(slidec_test slidec)
gtest_discover_tests(slidec_test)
