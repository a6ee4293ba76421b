# What each program does when things go wrong: disks that fill up, keyboard
# input that ends and breaks at every prompt.
add_executable(faults_disk_test faults_disk_test.cpp)
target_link_libraries(faults_disk_test PRIVATE show pc_headless GTest::gtest_main)
gtest_discover_tests(faults_disk_test PROPERTIES TIMEOUT 60)
