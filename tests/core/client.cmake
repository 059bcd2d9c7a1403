# The server connection, the late-bound calls, the client dataset and the client-form ancestor.
set(_client_tests ${CMAKE_CURRENT_LIST_DIR})

ptolvex_add_test(test_core_connection
  SOURCES
    ${_client_tests}/QtTestMain.cpp
    ${_client_tests}/FakeAppServer.cpp
    ${_client_tests}/QDCOMConnectionTest.cpp
  LIBS ptolvex_core PkgConfig::HTTPLIB nlohmann_json::nlohmann_json Qt6::Network Threads::Threads)

ptolvex_add_test(test_core_client_dataset
  SOURCES
    ${_client_tests}/QtTestMain.cpp
    ${_client_tests}/QClientDataSetTest.cpp
  LIBS ptolvex_core)

# The ancestor's sources are compiled here so its tests do not wait for the rest of the windows room.
ptolvex_add_test(test_windows_cli_ancestro
  SOURCES
    ${_client_tests}/QtTestMain.cpp
    ${_client_tests}/FakeAppServer.cpp
    ${_client_tests}/TFrmCliAncestroTest.cpp
    ${PROJECT_SOURCE_DIR}/windows/TFrmCliAncestro.cpp
    ${PROJECT_SOURCE_DIR}/windows/TFrmCliAncestro.h
    ${PROJECT_SOURCE_DIR}/windows/TVDatasetToExportItem.cpp
    ${PROJECT_SOURCE_DIR}/windows/TVDatasetToExportList.cpp
  LIBS ptolvex_core PkgConfig::HTTPLIB nlohmann_json::nlohmann_json Qt6::Widgets Threads::Threads)

# The client dataset against the real application server, on SQLite and PostgreSQL.
if(TARGET test_support AND TARGET appserver_lib)
  ptolvex_add_test(test_core_client_server
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
      ${_client_tests}/QClientDataSetServerTest.cpp
    LIBS ptolvex_core test_support appserver_lib Qt6::Sql
    TIMEOUT 600)
endif()
