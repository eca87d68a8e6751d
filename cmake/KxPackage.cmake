# The installation's programs, launchers, desktop entry and documents, and
# the Debian package (`cpack -G DEB` in the build folder; `bash
# scripts/setup.sh package` builds it). The layout is in cmake/KxInstall.cmake.

# The program folder: the programs side by side, the viewer in its own
# sub-folder, as the build's bin/ has them. The build's own tools
# (make-*, screenshot) stay out.
install(TARGETS ZEB-Setup KX-Pictor Pellam cmdrun PNG-to-KX Framesplit Typeready psd-inspect text-check entangle kx-sim
  RUNTIME DESTINATION ${KX_PROGRAM_DIR})
install(TARGETS ImageGlass RUNTIME DESTINATION ${KX_PROGRAM_DIR}/ImageGlass)

# Launchers on the PATH: symbolic links into the program folder. A program
# started through one finds its program folder all the same (the folder of
# the running executable, links followed).
set(KX_STAGE ${CMAKE_BINARY_DIR}/package)
set(KX_LAUNCHERS zeb-setup=ZEB-Setup kx-pictor=KX-Pictor pellam=Pellam)
set(KX_MANUAL_PAGES)
foreach(pair ${KX_LAUNCHERS})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 launcher)
  list(GET pair 1 program)
  file(MAKE_DIRECTORY ${KX_STAGE}/bin)
  file(CREATE_LINK ../${KX_PROGRAM_DIR}/${program} ${KX_STAGE}/bin/${launcher} SYMBOLIC)
  install(FILES ${KX_STAGE}/bin/${launcher} DESTINATION bin)
  list(APPEND KX_MANUAL_PAGES ${launcher}.1)
endforeach()

set(KX_MAINTAINER "Tolsey ZEB Setup maintainers <zeb-setup@tolsey.example>")

# The manual pages and the changelog, compressed as Debian keeps them; the
# copyright file carries the licence agreement the program shows.
set(KX_PACKAGE_DOCS ${KX_STAGE}/doc/changelog.gz ${KX_STAGE}/doc/copyright)
set(KX_MANUAL_SOURCES)
set(KX_MANUAL_FILES)
foreach(page ${KX_MANUAL_PAGES})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page} ${KX_STAGE}/man/${page} @ONLY)
  list(APPEND KX_MANUAL_SOURCES ${KX_STAGE}/man/${page})
  list(APPEND KX_MANUAL_FILES ${KX_STAGE}/man/${page}.gz)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${KX_STAGE}/doc/changelog @ONLY)
file(READ ${PROJECT_SOURCE_DIR}/tools/installdata/files/EULA.txt KX_LICENCE)
string(REGEX REPLACE "\n+$" "" KX_LICENCE "${KX_LICENCE}")
string(REGEX REPLACE "\n\n" "\n.\n" KX_LICENCE "${KX_LICENCE}")
string(REGEX REPLACE "\n" "\n " KX_LICENCE " ${KX_LICENCE}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${KX_STAGE}/doc/copyright @ONLY)
add_custom_command(
  OUTPUT ${KX_MANUAL_FILES} ${KX_STAGE}/doc/changelog.gz
  COMMAND gzip -9nkf ${KX_MANUAL_SOURCES} ${KX_STAGE}/doc/changelog
  DEPENDS ${KX_MANUAL_SOURCES} ${KX_STAGE}/doc/changelog
  COMMENT "Compressing the manual pages and the changelog"
  VERBATIM)
add_custom_target(package-documents ALL DEPENDS ${KX_MANUAL_FILES} ${KX_STAGE}/doc/changelog.gz)

install(FILES ${KX_MANUAL_FILES} DESTINATION share/man/man1)
install(FILES ${KX_PACKAGE_DOCS} DESTINATION share/doc/${KX_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KX_PACKAGE_NAME}.desktop DESTINATION share/applications)

# The Debian package. Its dependencies: those of the libraries the programs
# link, as dpkg-shlibdeps finds them, and the programs and files the system
# calls or reads without linking them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolsey Electronics")
set(CPACK_PACKAGE_CONTACT "${KX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare graphic overlays and load them into KX overlay processors")
# The synopsis is the summary; CPack puts the long text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZEB-Setup is the operator's window: a workspace of overlays, templates,
machines, programmes, playlists and schedules, with an external control
over TCP. KX-Pictor fills layered, animated PSD templates with field values
and writes PNG frames; Pellam uploads the bank files into the machines.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pngquant, 7zip, fontconfig, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
