# Where `cmake --install` puts the programs, as Debian keeps a self-contained
# program: the program folder (the programs of the build's bin/) in a folder
# of its own below the prefix, lib/tolsey-zeb-setup; the data that is the
# same on every architecture (what else bin/ holds for the operator: the
# language file, the help documents, the logos and texts, the machine-type
# catalogue, the first-run data) in share/tolsey-zeb-setup, where the
# programs look for it (platform::data_folder); launchers for ZEB-Setup,
# KX-Pictor and Pellam in bin/; the desktop entry, its icons, the metainfo,
# the manual pages and the documentation in share/. Nothing is written
# anywhere else. The folders are relative to the prefix, so an install into
# another one (`cmake --install BUILD --prefix DIR`) holds the same tree.
# The folders that make data install it into KX_DATA_DIR; cmake/KxPackage.cmake
# installs the rest.
set(KX_PACKAGE_NAME tolsey-zeb-setup)
set(KX_PROGRAM_DIR lib/${KX_PACKAGE_NAME})
set(KX_DATA_DIR share/${KX_PACKAGE_NAME})
set(KX_DOC_INSTALL_DIR share/doc/${KX_PACKAGE_NAME})
