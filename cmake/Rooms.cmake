# Borders between the rooms. Includes name the full path from the project root
# ("platform/data/DataSet.h"), but no target sees the project root: each room publishes a folder of
# its own, build/include/<target>/, that holds a link to its own source folder (or to the few headers
# it offers) at the same relative path. A target therefore finds only the headers of the rooms it
# links, and an include that runs upward or sideways fails to compile.
#
#   ptolvex_room_folders(target platform/data ...)   the target publishes these source folders
#   ptolvex_room_headers(target platform/data/X.h)   the target publishes only these headers
#   ptolvex_room_links(target PUBLIC|PRIVATE room...) links rooms that must exist: a missing one stops
#                                                     the configure instead of being dropped
function(_ptolvex_room_publish target kind)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(item ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/${item})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${target}: ${item} does not exist")
    endif()
    get_filename_component(parent ${root}/${item} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${item} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${kind} ${root})
endfunction()

function(ptolvex_room_folders target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    _ptolvex_room_publish(${target} INTERFACE ${ARGN})
  else()
    _ptolvex_room_publish(${target} PUBLIC ${ARGN})
  endif()
endfunction()

function(ptolvex_room_headers target)
  ptolvex_room_folders(${target} ${ARGN})
endfunction()

function(ptolvex_room_links target)
  set(kind PUBLIC)
  foreach(item ${ARGN})
    if(item MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      set(kind ${item})
      continue()
    endif()
    if(NOT TARGET ${item})
      message(FATAL_ERROR "${target} links ${item}, which is not defined (is its folder missing?)")
    endif()
    target_link_libraries(${target} ${kind} ${item})
  endforeach()
endfunction()

# ptolvex_room_header_check(target folder): every header of the folder compiles on its own against the
# room's own include path (one translation unit per header, target <target>_header_check), so a
# header that forgets an include, or reaches past the room's border, fails the build.
function(ptolvex_room_header_check target folder)
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/${folder} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  set(checks)
  foreach(header ${headers})
    get_filename_component(stem ${header} NAME_WE)
    set(check ${CMAKE_CURRENT_BINARY_DIR}/header_check/${stem}.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${folder}/${header}\"\n")
    list(APPEND checks ${check})
  endforeach()
  add_library(${target}_header_check OBJECT ${checks})
  target_link_libraries(${target}_header_check PRIVATE ${target})
  set_target_properties(${target}_header_check PROPERTIES AUTOMOC OFF)
endfunction()
