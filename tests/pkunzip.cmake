# PKUNZIP.EXE, run as install runs it, on archives the tests make.
add_executable(pkunzip_test ${CMAKE_CURRENT_LIST_DIR}/pkunzip_test.cpp)
target_link_libraries(pkunzip_test PRIVATE PkgConfig::LIBZIP GTest::gtest_main)
target_compile_definitions(pkunzip_test PRIVATE PKUNZIP_BIN="$<TARGET_FILE:pkunzip>")
add_dependencies(pkunzip_test pkunzip)
gtest_discover_tests(pkunzip_test)
