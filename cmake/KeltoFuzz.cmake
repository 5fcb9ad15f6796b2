# Fuzzing build: -DKELTO_FUZZ=ON with clang, in a build folder of its own
# (scripts/fuzz makes build-fuzz/). Every library is compiled with coverage
# feedback and AddressSanitizer/UndefinedBehaviorSanitizer; only the fuzz
# targets of testing/fuzz link libFuzzer's driver. Build them with the target
# `kelto_fuzzers`; the rest of the tree is configured but not built.
option(KELTO_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(KELTO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELTO_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(KELTO_SANITIZE)
    message(FATAL_ERROR "KELTO_FUZZ brings its own sanitizers; leave KELTO_SANITIZE off")
  endif()
  # Optimised enough that a run tests many inputs, with line tables for the
  # sanitizers' stack traces; assertions stay on.
  add_compile_options(-O1 -gline-tables-only -fno-omit-frame-pointer
                      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/KeltoFuzzIgnorelist.txt)
  add_link_options(-fsanitize=address,undefined)
  set(KELTO_FUZZ_OUTPUT_DIR "${CMAKE_BINARY_DIR}/fuzzers")
  add_custom_target(kelto_fuzzers)
endif()

# kelto_add_fuzzer(NAME name SOURCES ... LIBS ...)
# One libFuzzer target: build-fuzz/fuzzers/NAME, seeded from
# testing/fuzz/corpus/NAME/, which must exist (scripts/fuzz runs every
# target it finds in build-fuzz/fuzzers/).
function(kelto_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT KELTO_FUZZ)
    return()
  endif()
  if(NOT IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${F_NAME}")
    message(FATAL_ERROR "fuzz target ${F_NAME} has no seed folder corpus/${F_NAME}/")
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELTO_FUZZ_OUTPUT_DIR}")
  add_dependencies(kelto_fuzzers ${F_NAME})
endfunction()
