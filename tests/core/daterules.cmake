# The date, day-count, extension, pay-period and payment-flag rules of the incapacity data module
# against the real application server over SQLite.
set(_daterules_tests ${CMAKE_CURRENT_LIST_DIR}/daterules)

if(TARGET test_support AND TARGET appserver_lib)
  ptolvex_add_test(test_core_daterules BOTH_ENGINES
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
      ${_daterules_tests}/DateRulesTest.cpp
      ${_daterules_tests}/ExtensionRulesTest.cpp
      ${_daterules_tests}/AuxiliaryRoutinesTest.cpp
      ${_daterules_tests}/CompleteIncapacityTest.cpp
    LIBS ptolvex_core test_support appserver_lib Qt6::Sql
    TIMEOUT 300)
endif()
