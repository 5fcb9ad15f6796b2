# Tests of the file transfer and the lifecycle validator, which run against a
# real plmsim process and its file-storage service; the folder's other test
# program leaves their files to this one.
set(transfer_test_pattern "/tests/(CFunTransferFile|Storage[A-Za-z]*|CLifeStaValidator)[^/]*\\.(cpp|h)$")
list(FILTER foundation_tests EXCLUDE REGEX "${transfer_test_pattern}")
file(GLOB transfer_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
list(FILTER transfer_tests INCLUDE REGEX "${transfer_test_pattern}")
kelto_add_test(NAME vellumhub_transfer_tests QT
  SOURCES ${transfer_tests}
  LIBS vellumhub_transport_testing)
if(TARGET vellumhub_transfer_tests)
  add_dependencies(vellumhub_transfer_tests plmsim)
endif()
