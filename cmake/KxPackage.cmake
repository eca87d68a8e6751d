# What the installation holds besides the data the folders install: the
# programs, the launchers, the desktop entry, the metainfo and the manual
# pages. The
# layout is in cmake/KxInstall.cmake; the Debian package is made from
# debian/ (`dpkg-buildpackage -us -uc -b`, or `bash scripts/setup.sh package`).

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
file(MAKE_DIRECTORY ${KX_STAGE}/bin)
foreach(pair ${KX_LAUNCHERS})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 launcher)
  list(GET pair 1 program)
  file(CREATE_LINK ../${KX_PROGRAM_DIR}/${program} ${KX_STAGE}/bin/${launcher} SYMBOLIC)
  install(FILES ${KX_STAGE}/bin/${launcher} DESTINATION bin)
  list(APPEND KX_MANUAL_PAGES ${launcher}.1)
endforeach()

# The manual pages with the version and date of the release.
foreach(page ${KX_MANUAL_PAGES})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page} ${KX_STAGE}/man/${page} @ONLY)
  install(FILES ${KX_STAGE}/man/${page} DESTINATION share/man/man1)
endforeach()

# The desktop entry and the metainfo that software centres list, under the
# program's one identifier.
set(KX_APP_ID com.tolsey.zebsetup)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${KX_APP_ID}.metainfo.xml.in ${KX_STAGE}/${KX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KX_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${KX_STAGE}/${KX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
