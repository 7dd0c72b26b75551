# SPDX-License-Identifier: MIT
# Installing as a desktop program: the two programs, the desktop entry, the icon in the
# hicolor theme (SVG and PNGs drawn by tarnek-icons from the program's own drawing), the
# AppStream metainfo, the .sim file type, the runner's manual page, the examples and the
# licence; and a Debian package of all of it (cpack -G DEB).
include(GNUInstallDirs)

set(TARNEK_APP_ID org.quillonworks.Tarnek)

install(TARGETS tarnek-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/tarnek-run.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Every example: the programs as .sim and as assembly text, and the grading example (its
# cases file and its small class of submissions).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnek/examples
        FILES_MATCHING PATTERN "*.sim" PATTERN "*.asm" PATTERN "*.toml")
# The licence, where Debian keeps it (a machine-readable copyright file).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnek)

if(TARNEK_GUI)
  install(TARGETS tarnek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/${TARNEK_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${TARNEK_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${TARNEK_APP_ID}.mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${TARNEK_APP_ID}.xml)

  find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)
  add_executable(tarnek-icons ${PROJECT_SOURCE_DIR}/tools/tarnek-icons.cpp)
  target_link_libraries(tarnek-icons PRIVATE tarnek_gui Qt6::Svg)
  tarnek_warnings(tarnek-icons)
  set(TARNEK_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
  add_custom_command(OUTPUT ${TARNEK_ICON_DIR}/scalable/apps/${TARNEK_APP_ID}.svg
                     COMMAND tarnek-icons ${TARNEK_ICON_DIR} ${TARNEK_APP_ID}
                     DEPENDS tarnek-icons
                     COMMENT "Drawing the icon files")
  add_custom_target(tarnek-icon-files ALL DEPENDS ${TARNEK_ICON_DIR}/scalable/apps/${TARNEK_APP_ID}.svg)
  install(DIRECTORY ${TARNEK_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

set(CPACK_PACKAGE_NAME tarnek)
set(CPACK_PACKAGE_VENDOR "Quillon Works")
set(CPACK_PACKAGE_CONTACT "Quillon Works <tarnek@quillonworks.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Intel 8085 microprocessor simulator for teaching")
set(CPACK_PACKAGE_DESCRIPTION
    "Students enter 8085 programs on the Mnemonic Pad and watch them run in the listing and in\nthe registers, memory, stack, I/O and cycles windows. Includes tarnek-run, a command-line\nrunner that prints the machine as JSON.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY tarnek)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillonworks.org/tarnek")
# The libraries the binaries link, found by dpkg-shlibdeps; besides them the Qt platform
# plugins (the window system) and the fonts the Windows faces are drawn in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_STRIP_FILES ON)
# dpkg runs these after installing and removing, so the .sim type and the desktop entry are
# known at once (a plain cmake --install leaves that to the two commands the README names).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/cmake/debian/postinst;${PROJECT_SOURCE_DIR}/cmake/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
