# kelto_add_test(NAME name SOURCES ... LIBS ... [QT])
# One GoogleTest executable registered with ctest. QT tests use the shared main
# that creates the application object (offscreen in CI); the others use gtest_main.
function(kelto_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT KELTO_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kelto_qtest_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kelto_testing GTest::gtest GTest::gtest_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${T_TIMEOUT}
               ENVIRONMENT "KELTO_STAGE_DIR=${KELTO_STAGE_DIR};KELTO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KELTO_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
