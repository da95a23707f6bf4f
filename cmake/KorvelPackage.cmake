# `make package`: CPack makes the Debian package from the Linux install (host in /usr/bin, module and
# SDK library in /usr/lib/korvel-rating) and the players' zip from the Windows one (everything in one
# folder, where the host finds the module beside itself). One version: the project's.

set(CPACK_PACKAGE_NAME korvel-rating)
set(CPACK_PACKAGE_VENDOR "the Korvel Rating authors")
set(CPACK_PACKAGE_CONTACT "Korvel Rating authors <korvel-rating@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live player-rating overlay for a car-football game, and its host stand-in")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/dist)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME korvel-rating-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_NAME korvel-rating)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "korvel-host runs the rating overlay module against saved matches and the\n"
         "game's live stats feed: it rates matches, writes a match-history report and\n"
         "serves the overlay as a page for a streaming program's browser source.")
  # The libraries it links, as dpkg-shlibdeps finds them; the font is read at run time by path.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The private libraries are found through the host's RUNPATH, not ld.so: no shlibs or triggers.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
  set(korvelDocDir ${CMAKE_BINARY_DIR}/package-doc)
  file(MAKE_DIRECTORY ${korvelDocDir})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${korvelDocDir}/changelog @ONLY)
  execute_process(COMMAND gzip -9nc ${korvelDocDir}/changelog OUTPUT_FILE ${korvelDocDir}/changelog.gz
                  COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${korvelDocDir}/changelog.gz DESTINATION share/doc/korvel-rating)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/korvel-rating)
  execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/korvel-host.1 OUTPUT_FILE ${korvelDocDir}/korvel-host.1.gz
                  COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${korvelDocDir}/korvel-host.1.gz DESTINATION share/man/man1)
endif()
include(CPack)
