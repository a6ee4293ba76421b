# Slides, the menu box, the menu tree and the introduction.
add_executable(slides_test slides_test.cpp)
target_link_libraries(slides_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(slides_test)
