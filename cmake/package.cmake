# Installation and the Debian package (cpack -G DEB in the build folder):
#   /usr/bin                         ze6r, ze6r-batch, hrmgen
#   /usr/share/ze6r/workspace        the workspace template, copied to ~/ze6r on first start
#   /usr/share/applications          the desktop entry, opening .hrm files
#   /usr/share/mime/packages         the .hrm file type
#   /usr/share/icons/hicolor         the icon, drawn by tools/package/draw-icon
#   /usr/share/man/man1              the manual pages of doc/
include(GNUInstallDirs)

install(TARGETS ze6r ze6r-batch hrmgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/workspace/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ze6r/workspace)
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/ze6r.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/ze6r-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ze6r.xml)

set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_files)
foreach(size 48 256)
  set(icon ${package_dir}/icons/${size}/ze6r.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/icons/${size}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/package/draw-icon ${icon} ${size}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/package/draw-icon
    COMMENT "Drawing the ${size} px icon")
  list(APPEND package_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# manual pages, compressed as Debian keeps them
file(GLOB man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/*.1)
foreach(page ${man_pages})
  get_filename_component(name ${page} NAME)
  set(gz ${package_dir}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/man
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${page} ${gz}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}" VERBATIM)
  list(APPEND package_files ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(package_files ALL DEPENDS ${package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ze6r)
set(CPACK_PACKAGE_VENDOR "ZE-6r")
set(CPACK_PACKAGE_CONTACT "ZE-6r maintainers <maintainers@ze6r.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "processing of gas chromatograms of gasolines and petroleum products")
set(CPACK_PACKAGE_DESCRIPTION
  "ZE-6r marks the peaks of a gas chromatogram, names the substances from a hydrocarbon library by\n\
reference peaks and retention times, and gives the peak table, the group composition by carbon\n\
number, octane numbers, boiling curves and a results database with trends. Russian interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the fonts the pictures are drawn with and Qt's own Russian dialog texts
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, shared-mime-info, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
