# The install program: its flow headless, with a stand-in unzip tool and with
# the real tool on the kit.
add_executable(fake_unzip ${CMAKE_CURRENT_LIST_DIR}/fake_unzip.cpp)

add_executable(install_test ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp)
target_link_libraries(install_test PRIVATE installer pc_headless PkgConfig::LIBZIP GTest::gtest_main)
target_compile_definitions(install_test PRIVATE FAKE_UNZIP="$<TARGET_FILE:fake_unzip>"
                                                KIT_DIR="${CMAKE_BINARY_DIR}/dist"
                                                KELVUE_DIR="${CMAKE_BINARY_DIR}/KELVUE"
                                                KIT_SANITIZED=$<BOOL:${KIT_SANITIZE}>)
add_dependencies(install_test fake_unzip)
if(TARGET kit)
  add_dependencies(install_test kit)
endif()
gtest_discover_tests(install_test)
