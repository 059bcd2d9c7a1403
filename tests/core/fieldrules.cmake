# The incapacity field rules (employee, concept, entity, type, resolution, day 31, state, diagnosis) and
# the calculated fields, against the real application server on SQLite.
set(_fieldrules_tests ${CMAKE_CURRENT_LIST_DIR}/fieldrules)

if(TARGET test_support AND TARGET appserver_lib)
  ptolvex_add_test(test_core_fieldrules BOTH_ENGINES
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
      ${_fieldrules_tests}/EmployeeRulesTest.cpp
      ${_fieldrules_tests}/ConceptRulesTest.cpp
      ${_fieldrules_tests}/ResolutionRulesTest.cpp
      ${_fieldrules_tests}/IncapacityCalcFieldsTest.cpp
    LIBS ptolvex_core test_support appserver_lib Qt6::Sql
    TIMEOUT 600)
endif()
