# The emulated PC.
add_executable(child_probe child_probe.cpp)

add_executable(pc_test pc_test.cpp)
target_link_libraries(pc_test PRIVATE pc_headless GTest::gtest_main)
target_compile_definitions(pc_test PRIVATE CHILD_PROBE_DIR="$<TARGET_FILE_DIR:child_probe>")
add_dependencies(pc_test child_probe)
gtest_discover_tests(pc_test)
