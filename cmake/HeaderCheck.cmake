# header_check: compiles every header of the project on its own, so a header that forgets one of
# its own includes fails the build. One generated translation unit per header.
file(GLOB_RECURSE _ptolvex_headers CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/core/*.h ${PROJECT_SOURCE_DIR}/controls/*.h
  ${PROJECT_SOURCE_DIR}/windows/*.h ${PROJECT_SOURCE_DIR}/appserver/*.h ${PROJECT_SOURCE_DIR}/host/*.h)
set(_hc_dir ${CMAKE_BINARY_DIR}/header_check)
set(_hc_sources)
foreach(h ${_ptolvex_headers})
  string(MAKE_C_IDENTIFIER "${h}" _id)
  set(_src ${_hc_dir}/${_id}.cpp)
  set(_content "#include \"${h}\"\n")
  if(EXISTS ${_src})
    file(READ ${_src} _old)
  else()
    set(_old "")
  endif()
  if(NOT _old STREQUAL _content)
    file(WRITE ${_src} "${_content}")
  endif()
  list(APPEND _hc_sources ${_src})
endforeach()
if(_hc_sources)
  add_library(header_check OBJECT ${_hc_sources})
  set_target_properties(header_check PROPERTIES AUTOMOC OFF)
  target_link_libraries(header_check PRIVATE Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport
    nlohmann_json::nlohmann_json PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::SODIUM)
  ptolvex_room_links(header_check PRIVATE platform_wire platform_rights platform_data platform_remote
    platform_sys platform_ui platform_launcher platform_report appserver_lib ptolvex_core ptolvex_controls
    ptolvex_windows ptolvex_host_launcher ptolvex_module_api)
endif()
