# The change log of a dataset (TVDatasetLog).
set(_changelog_tests ${CMAKE_CURRENT_LIST_DIR})

ptolvex_add_test(test_core_changelog
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/windows/WidgetTestMain.cpp
    ${_changelog_tests}/TVDatasetLogTest.cpp
  LIBS ptolvex_core)

# The change log against the real application server over SQLite.
if(TARGET test_support AND TARGET appserver_lib)
  ptolvex_add_test(test_core_changelog_server
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
      ${_changelog_tests}/TVDatasetLogServerTest.cpp
    LIBS ptolvex_core test_support appserver_lib Qt6::Sql
    TIMEOUT 300)
endif()
