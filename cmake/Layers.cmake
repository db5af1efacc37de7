# The layers of the tree, held by the build.
#
# Each library exports its own headers, included as "<folder>/<Header>.h",
# and no others: a folder of the build tree holds one link, named after the
# library's folder, to that folder alone. A layer that includes a header of a
# library it does not link fails to compile.

function(quolma_header_root folder out)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(quolma_export_headers target folder)
  quolma_header_root(${folder} root)
  target_include_directories(${target} PUBLIC ${root})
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
