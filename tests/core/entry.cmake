# Entry points, session values, module objects, date and parameter utilities, host-library calls.
ptolvex_add_test(test_core_entry
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/QtTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DepurarCondicionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDatosSesionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModuleFormsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateRoutinesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AbrirConsultaParametrosTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostLibraryCallsTest.cpp
  LIBS ptolvex_core Qt6::Widgets)
if(TARGET platform_ui)
  target_link_libraries(test_core_entry PRIVATE platform_ui)
endif()
target_compile_definitions(test_core_entry PRIVATE PTOLVEX_SUITE_LIB_DIR="${PTOLVEX_SUITE_LIB_DIR}")
add_dependencies(test_core_entry ptolvex_host_stubs)

# The real libptolvex.so through dlopen: every export, as a host calls them (with the placeholder
# window, a test seam).
if(PTOLVEX_TEST_SEAMS)
ptolvex_add_test(test_core_exports
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/ExportsTest.cpp
  LIBS Qt6::Widgets ${CMAKE_DL_LIBS})
target_compile_definitions(test_core_exports PRIVATE PTOLVEX_MODULE_PATH="$<TARGET_FILE:ptolvex>")
add_dependencies(test_core_exports ptolvex)
endif()
