# Installs the program as a desktop application and packages it for Debian.
include(GNUInstallDirs)

install(TARGETS quolma RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quolma.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is drawn once, as XPM; the theme gets it as PNG at its own size and
# a larger rendering, scaled pixel for pixel. A cross build draws none: the
# drawing program would have to run under an emulator, and the pictures are
# the same bytes as the host build's (the Windows release takes those).
set(QUOLMA_ICON_SIZES 32 128)
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(export_icon ${PROJECT_SOURCE_DIR}/tools/export_icon.cpp)
  target_include_directories(export_icon PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(export_icon PRIVATE Qt6::Gui)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(icon_files)
  foreach(size IN LISTS QUOLMA_ICON_SIZES)
    list(APPEND icon_files ${icon_dir}/quolma-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND export_icon ${icon_dir} ${QUOLMA_ICON_SIZES}
    DEPENDS export_icon ${PROJECT_SOURCE_DIR}/ui/pictures/quolma.xpm
    COMMENT "Rendering the program icon")
  add_custom_target(quolma_icons ALL DEPENDS ${icon_files})
  foreach(size IN LISTS QUOLMA_ICON_SIZES)
    install(FILES ${icon_dir}/quolma-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quolma.png)
  endforeach()
endif()

# The batch command, its manual pages and the program's entry for software
# centres. Manual pages go in gzipped, as Debian installs them.
install(TARGETS quolma-html RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/jp.korvane.quolma.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
find_program(QUOLMA_GZIP gzip)
set(QUOLMA_MANUALS quolma.1 quolma-html.1)
set(manual_files)
foreach(language IN ITEMS "" ja)
  foreach(page IN LISTS QUOLMA_MANUALS)
    set(source ${PROJECT_SOURCE_DIR}/packaging/man/${language}/${page})
    set(destination ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    if(QUOLMA_GZIP)
      set(copy ${CMAKE_CURRENT_BINARY_DIR}/man/${language}/${page})
      add_custom_command(
        OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        COMMAND ${QUOLMA_GZIP} -9nf ${copy}
        DEPENDS ${source}
        VERBATIM)
      list(APPEND manual_files ${copy}.gz)
      install(FILES ${copy}.gz DESTINATION ${destination})
    else()
      install(FILES ${source} DESTINATION ${destination})
    endif()
  endforeach()
endforeach()
add_custom_target(quolma_manuals ALL DEPENDS ${manual_files})

set(CPACK_PACKAGE_NAME quolma)
set(CPACK_PACKAGE_VENDOR "KORVANE SOFT")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese helper for making an HTML dictionary page")
set(CPACK_PACKAGE_DESCRIPTION "Quolma reads a word list kept in a Shift_JIS text file, sorts its entries \
in Japanese dictionary order by their readings, and writes them as one HTML dictionary page with tags \
edited in its main window. Its windows and messages are in Japanese.")
set(CPACK_PACKAGE_CONTACT "KORVANE SOFT <quolma@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# Dependencies come from the libraries the program really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (file dialogs, context menus) in Japanese; shlibdeps cannot see this data package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
set(CPACK_STRIP_FILES ON)
include(CPack)
