# Printing on any printer: the slide show printed through an lpt1 script
# that feeds LPT2PDF's PDF to lp, against a CUPS server of the test's own.
add_test(NAME cups_print
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cups_print.sh $<TARGET_FILE:print_capture> $<TARGET_FILE:LPT2PDF>
                 ${CMAKE_BINARY_DIR}/KELVUE)
set_tests_properties(cups_print PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
