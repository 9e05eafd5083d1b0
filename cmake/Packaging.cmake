# What `cmake --install` puts beside the programs, and the Debian package
# that CPack makes of it (`cpack -G DEB` in the build folder). The files come
# from packaging/ (icons, metainfo, man pages), src/resources (the desktop
# entry) and docs/manual.

set(QV_APP_ID org.quarvix.quarvix)
set(QV_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(FILES ${CMAKE_SOURCE_DIR}/src/resources/quarvix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${QV_APP_ID}.desktop)
install(FILES ${QV_PACKAGING}/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${QV_PACKAGING}/icons/quarvix-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quarvix.png)
endforeach()
install(FILES ${QV_PACKAGING}/icons/quarvix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages, compressed as Debian installs them; a page goes with its
# program, so one whose program this tree does not build stays out.
file(GLOB QV_MAN_PAGES CONFIGURE_DEPENDS ${QV_PACKAGING}/man/*.1)
set(QV_MAN_OUT)
foreach(page ${QV_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  get_filename_component(program ${page} NAME_WE)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(out ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${page} > ${out}
    DEPENDS ${page} VERBATIM)
  list(APPEND QV_MAN_OUT ${out})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QV_MAN_OUT})
install(FILES ${QV_MAN_OUT} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The manual: copied beside the programs of the build folder, where the
# program looks for it first, and installed into the package's doc folder.
set(QV_MANUAL_BUILD ${CMAKE_BINARY_DIR}/manual)
add_custom_target(manual ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/manual ${QV_MANUAL_BUILD}
  COMMENT "Copying the manual")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarvix/manual)
# The log format's description, which the manual links to beside itself.
if(EXISTS ${CMAKE_SOURCE_DIR}/docs/log-format.md)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/log-format.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarvix)
  add_custom_command(TARGET manual POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/docs/log-format.md ${CMAKE_BINARY_DIR})
endif()

set(CPACK_PACKAGE_NAME quarvix)
set(CPACK_PACKAGE_VENDOR "Quarvix")
set(CPACK_PACKAGE_CONTACT "Quarvix maintainers <maintainers@quarvix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front panel and screen of the Quarvix pocket oscilloscope")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop companion program of the Quarvix pocket two-channel digital storage
oscilloscope, reached over USB or Bluetooth as a serial port: a live screen
with spectra, markers, readouts and cursors, log recording and playback,
settings, zero calibration and screen pictures, with an instrument simulator
to try it without hardware.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The manual opens in the toolkit's own viewer; the browser is for links out.
# The toolkit's own catalog translates its standard buttons and messages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, wx3.2-i18n")
include(CPack)
