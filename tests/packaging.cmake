# The kit as a Linux product: cmake --install into a temporary prefix, and
# the packages cpack makes.
add_test(NAME e2e_installed_kit
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/installed_kit.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/content/man)
set_tests_properties(e2e_installed_kit PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
add_test(NAME package_deb COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_deb.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
