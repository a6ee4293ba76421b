# The PDF tool: the printer stream interpreter and the PDF it writes.
add_executable(lpt2pdf_test lpt2pdf_test.cpp)
target_link_libraries(lpt2pdf_test PRIVATE lpt_stream show PkgConfig::CAIRO GTest::gtest_main)
target_compile_definitions(lpt2pdf_test PRIVATE LPT2PDF="$<TARGET_FILE:LPT2PDF>" SLIDEC="$<TARGET_FILE:slidec>"
                           PRINT_CAPTURE="$<TARGET_FILE:print_capture>" KELVUE_DIR="${CMAKE_BINARY_DIR}/KELVUE")
add_dependencies(lpt2pdf_test LPT2PDF slidec print_capture kelvue)
gtest_discover_tests(lpt2pdf_test)
