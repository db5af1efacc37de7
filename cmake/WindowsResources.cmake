# quolma.exe's icon and version, as Windows shows them. The icon is made from
# the host build's pictures (a cross build draws none), so it comes in from
# outside: scripts/windows-package.sh passes it.
set(QUOLMA_WINDOWS_ICON "" CACHE FILEPATH "The .ico built into quolma.exe")
enable_language(RC)
if(QUOLMA_WINDOWS_ICON)
  set(QUOLMA_ICON_RESOURCE "1 ICON \"${QUOLMA_WINDOWS_ICON}\"")
else()
  set(QUOLMA_ICON_RESOURCE "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quolma.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quolma.rc @ONLY)
target_sources(quolma PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/quolma.rc)
