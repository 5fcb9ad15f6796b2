# The language manager's tests run on temporary installed trees that they copy
# from the staged translations; included from this folder's CMakeLists.txt.
kelto_add_test(NAME vellumhub_language_tests QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/language/CfunLanguageManagerTest.cpp
  LIBS vellumhub_core kelto_modal_testing kelto_testing)
