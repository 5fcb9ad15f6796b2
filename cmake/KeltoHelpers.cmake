# kelto_add_test(NAME name SOURCES ... LIBS ... [QT] [RESOURCE_LOCK lock] [COST seconds])
# One GoogleTest executable registered with ctest. QT tests use the shared main
# that creates the application object (offscreen in CI); the others use gtest_main.
# Tests that hold the same RESOURCE_LOCK never run at the same time (for what
# the whole machine sees, such as processes found by their names). COST, the
# seconds its longest tests take, lets a fresh build's ctest start them first,
# before it has timings of its own: a long chain started last would end the
# run alone.
function(kelto_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT;RESOURCE_LOCK;COST" "SOURCES;LIBS" ${ARGN})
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
  # The folders of the build reach the test compiled into kelto_testing
  # (TestPaths); the environment can still point a test elsewhere.
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  if(T_COST)
    list(APPEND properties COST ${T_COST})
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
endfunction()

# kelto_add_benchmark(NAME name SOURCES ... LIBS ...)
# A benchmark program: not part of the default build and not a test. Build and
# run it by name, e.g. `cmake --build build --target NAME && build/.../NAME`.
function(kelto_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} EXCLUDE_FROM_ALL ${B_SOURCES})
  target_compile_options(${B_NAME} PRIVATE -O2)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
endfunction()

# Adds each listed subfolder that has a CMakeLists.txt.
macro(kelto_add_present_subdirectories)
  foreach(sub ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt")
      add_subdirectory(${sub})
    endif()
  endforeach()
endmacro()
