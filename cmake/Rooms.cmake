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

