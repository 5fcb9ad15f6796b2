# Tests of the reply analyzers. Their fixtures are plmsim's recorded replies
# and data files, read through plmsim's own code, so that the client is tested
# against exactly what the local server serves.
file(GLOB analyzer_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/analyzers/*.cpp)
kelto_add_test(NAME vellumhub_analyzer_tests QT SOURCES ${analyzer_tests} LIBS vellumhub_core kelto_testing plmsim_lib)
