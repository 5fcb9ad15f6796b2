# The about box's tests; included from this folder's CMakeLists.txt.
kelto_add_test(NAME vellumhub_about_tests QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/about/DlgAboutTest.cpp
  LIBS vellumhub_core kelto_modal_testing kelto_testing)
