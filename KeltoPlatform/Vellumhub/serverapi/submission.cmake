# The submission of documents with their files, end to end against a real
# plmsim process (its PLM routes and its file storage).
file(GLOB submission_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/submission/*.cpp)
set(transport_fixture ${CMAKE_CURRENT_SOURCE_DIR}/../foundation/tests)
kelto_add_test(NAME vellumhub_submission_tests QT
  SOURCES ${submission_tests} ${transport_fixture}/CFuncQHttpsFixture.cpp
  LIBS vellumhub_core kelto_modal_testing kelto_testing plmsim_testing)
if(TARGET vellumhub_submission_tests)
  target_include_directories(vellumhub_submission_tests PRIVATE ${transport_fixture})
  add_dependencies(vellumhub_submission_tests plmsim)
endif()
