# The incapacity data module (TDtmNmIncap): its operations against the real application server over
# SQLite, its record lifecycle and the round trips of one entry on SQLite and PostgreSQL, and its
# post-error translation.
set(_incapacity_tests ${CMAKE_CURRENT_LIST_DIR}/incapacity)

if(TARGET test_support AND TARGET appserver_lib)
  ptolvex_add_test(test_core_incapacity BOTH_ENGINES
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
      ${_incapacity_tests}/TDtmNmIncapOperationsTest.cpp
      ${_incapacity_tests}/TDtmNmIncapPostErrorTest.cpp
    LIBS ptolvex_core test_support appserver_lib Qt6::Sql
    TIMEOUT 300)
  ptolvex_add_test(test_core_incapacity_lifecycle
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
      ${_incapacity_tests}/TDtmNmIncapLifecycleTest.cpp
      ${_incapacity_tests}/IncapacityRoundTripsTest.cpp
    LIBS ptolvex_core test_support appserver_lib Qt6::Sql
    TIMEOUT 600)
endif()
