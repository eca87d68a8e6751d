# Where `cmake --install` puts the programs, as Debian keeps a self-contained
# program: the program folder (everything the build's bin/ holds for the
# operator) in a folder of its own below the prefix, lib/tolsey-zeb-setup;
# launchers for ZEB-Setup, KX-Pictor and Pellam in bin/; the desktop entry,
# its icon, the manual pages and the package's documents in share/. Nothing
# is written anywhere else. The folders are relative to the prefix, so an
# install into another one (`cmake --install BUILD --prefix DIR`) holds the
# same tree. The folders that make data for the program folder install it
# with KX_PROGRAM_DIR; cmake/KxPackage.cmake installs the rest.
set(KX_PACKAGE_NAME tolsey-zeb-setup)
set(KX_PROGRAM_DIR lib/${KX_PACKAGE_NAME})
