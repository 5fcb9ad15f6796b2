# The submission of documents with their files, end to end against a real
# plmsim process (its PLM routes and its file storage).
file(GLOB submission_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/submission/*.cpp)
kelto_add_test(NAME vellumhub_submission_tests QT
  SOURCES ${submission_tests}
  LIBS vellumhub_transport_testing kelto_modal_testing)
if(TARGET vellumhub_submission_tests)
  add_dependencies(vellumhub_submission_tests plmsim)
endif()
