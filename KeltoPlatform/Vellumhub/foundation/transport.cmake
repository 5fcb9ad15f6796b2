# Tests of the HTTPS transport, batches and text encryption. Some run against a
# real plmsim process, so they build as a program of their own that depends on
# plmsim; the folder's other test program leaves their files to this one.
set(transport_test_pattern "/tests/(CFuncQHttps|CMyFunReplyTimeout|CMultiHttpsRequset|CFunEcryptDecode|QAESEncryption)[^/]*\\.cpp$")
list(FILTER foundation_tests EXCLUDE REGEX "${transport_test_pattern}")
file(GLOB transport_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
list(FILTER transport_tests INCLUDE REGEX "${transport_test_pattern}")
list(REMOVE_ITEM transport_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/CFuncQHttpsFixture.cpp)
# The plmsim fixture, which the tests of the other folders that talk to the
# server share.
if(KELTO_BUILD_TESTS)
  add_library(vellumhub_transport_testing STATIC tests/CFuncQHttpsFixture.cpp tests/CFuncQHttpsFixture.h)
  target_include_directories(vellumhub_transport_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(vellumhub_transport_testing PUBLIC vellumhub_core kelto_testing plmsim_testing GTest::gtest Qt5::Test)
endif()
kelto_add_test(NAME vellumhub_transport_tests QT
  SOURCES ${transport_tests}
  LIBS vellumhub_transport_testing)
if(TARGET vellumhub_transport_tests)
  add_dependencies(vellumhub_transport_tests plmsim)
endif()

# The staged client trusts the build's plmsim and shares its cipher salts.
set(plmsim_client_settings ${CMAKE_BINARY_DIR}/tools/plmsim/runtime/credentials/client)
install(FILES ${plmsim_client_settings}/FileServerCipher.ini ${plmsim_client_settings}/ServerTrust.ini
  DESTINATION ${KELTO_SETTING_DIR} PERMISSIONS OWNER_READ OWNER_WRITE)
install(FILES ${plmsim_client_settings}/plmsim-ca.pem DESTINATION ${KELTO_SETTING_DIR})
