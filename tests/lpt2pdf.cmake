# The PDF tool: the printer stream interpreter and the PDF it writes.
add_executable(lpt2pdf_test lpt2pdf_test.cpp)
target_link_libraries(lpt2pdf_test PRIVATE lpt_stream PkgConfig::CAIRO GTest::gtest_main)
target_compile_definitions(lpt2pdf_test PRIVATE LPT2PDF="$<TARGET_FILE:LPT2PDF>" SLIDEC="$<TARGET_FILE:slidec>")
add_dependencies(lpt2pdf_test LPT2PDF slidec)
gtest_discover_tests(lpt2pdf_test)
