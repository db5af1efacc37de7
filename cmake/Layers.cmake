# The layers of the tree, held by the build.
#
# Each library exports its own headers, included as "<folder>/<Header>.h",
# and no others: a folder of the build tree holds one link, named after the
# library's folder, to that folder alone. A layer that includes a header of a
# library it does not link fails to compile.

# A folder under `base` of the build tree that holds one link, named after
# `folder`, to the whole source folder.
function(quolma_folder_link base folder out)
  set(root ${PROJECT_BINARY_DIR}/${base}/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(quolma_header_root folder out)
  quolma_folder_link(include ${folder} root)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Every header of `folder`, for the layer itself and for its own tests, fuzz
# targets and benchmarks, which reach inside it.
function(quolma_internal_header_root folder out)
  quolma_folder_link(include-internal ${folder} root)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Exports the headers of `folder` to whatever links `target`: all of them, or
# only those named after PUBLIC_HEADERS, the rest staying the layer's own.
function(quolma_export_headers target folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC_HEADERS" ${ARGN})
  if(NOT ARG_PUBLIC_HEADERS)
    quolma_header_root(${folder} root)
    target_include_directories(${target} PUBLIC ${root})
    return()
  endif()
  set(public ${PROJECT_BINARY_DIR}/include/${folder})
  if(IS_SYMLINK ${public}/${folder})
    file(REMOVE ${public}/${folder}) # a tree configured when the whole folder was exported
  endif()
  file(MAKE_DIRECTORY ${public}/${folder})
  foreach(header IN LISTS ARG_PUBLIC_HEADERS)
    if(NOT EXISTS ${public}/${folder}/${header})
      get_filename_component(parent ${public}/${folder}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${public}/${folder}/${header} SYMBOLIC)
    endif()
  endforeach()
  quolma_internal_header_root(${folder} internal)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${public}> PRIVATE ${internal})
endfunction()

# Every library `target` links, directly or through others.
function(quolma_linked_libraries target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND pending ${links})
      set(all ${all} ${links})
    endif()
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Stops the configuration when `target` links anything matching `forbidden`.
function(quolma_forbid_link target forbidden why)
  if(NOT TARGET ${target})
    return()
  endif()
  quolma_linked_libraries(${target} links)
  foreach(link IN LISTS links)
    if(link MATCHES "${forbidden}")
      message(FATAL_ERROR "${target} links ${link}: ${why}")
    endif()
  endforeach()
endfunction()
