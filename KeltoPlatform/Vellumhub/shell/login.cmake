# Tests of the login and tenant dialogs and of the remembered logins. The
# dialog tests drive the dialogs in-process against a real plmsim process, so
# they build as a program of their own that depends on plmsim.
file(GLOB login_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/login/*.cpp)
kelto_add_test(NAME vellumhub_login_tests QT
  SOURCES ${login_tests}
  LIBS vellumhub_core kelto_modal_testing kelto_testing plmsim_testing)
if(TARGET vellumhub_login_tests)
  add_dependencies(vellumhub_login_tests plmsim)
endif()

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/settings/TenantChoice.ini DESTINATION ${KELTO_SETTING_DIR})
