# The screen layer, keys, video set-up and the slide show's start-up.
add_executable(screen_test screen_test.cpp)
target_link_libraries(screen_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(screen_test)
