# Precompiled headers (KX_PCH): the Qt and standard headers most sources
# include, compiled once per kind of target and used by every source of the
# project's libraries (kx_library_pch below) and of the test programs
# (tests/CMakeLists.txt). On by default in the test build when no compiler
# launcher such as ccache is set (ccache would not cache the sources that
# use them); the normal build, which makes the package, compiles without
# them. Each header host carries only the definitions every user of it has
# (Qt's), so those a target adds of its own keep the headers valid for it;
# headers that would not fit are read as they stand, with a warning
# (-Wno-error=invalid-pch).
if(CMAKE_CXX_COMPILER_LAUNCHER OR NOT KX_BUILD_TESTS)
  set(kx_pch_default OFF)
else()
  set(kx_pch_default ON)
endif()
option(KX_PCH "Precompiled headers for the libraries and the test programs" ${kx_pch_default})

set(KX_PCH_CORE_HEADERS <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QObject> <QString>
  <QStringList> <QTimer> <algorithm> <cstdint> <functional> <map> <memory> <optional> <string> <utility> <vector>)
set(KX_PCH_WIDGETS_HEADERS <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel>
  <QLineEdit> <QListWidget> <QPainter> <QPixmap> <QPlainTextEdit> <QPushButton> <QRadioButton> <QVBoxLayout>
  <QWidget>)

if(KX_PCH)
  # The hosts of the libraries' headers: one for the libraries that see Qt
  # Core (and perhaps Gui), one for those that see Qt Widgets.
  add_library(kx_pch_core OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp)
  target_link_libraries(kx_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(kx_pch_core PRIVATE ${KX_PCH_CORE_HEADERS})
  kx_target_defaults(kx_pch_core)
  add_library(kx_pch_widgets OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp)
  target_link_libraries(kx_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(kx_pch_widgets PRIVATE ${KX_PCH_CORE_HEADERS} ${KX_PCH_WIDGETS_HEADERS})
  kx_target_defaults(kx_pch_widgets)
endif()

# The targets defined in `dir` and the folders below it.
function(kx_pch_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kx_pch_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Which Qt headers a target's sources see: "widgets", "core" or "" (none),
# from the libraries it links and those they pass on to it; "openmp" when one
# of them compiles its users with OpenMP (Magick++), for which headers
# compiled without it do not fit.
function(kx_pch_kind target out)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen)
  set(kind "")
  while(pending)
    list(POP_FRONT pending item)
    if(NOT item OR item MATCHES "LINK_ONLY|^-" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "Qt6::Widgets")
      set(kind widgets)
    elseif(item MATCHES "^Qt6::(Core|Gui|Network)$")
      if(NOT kind)
        set(kind core)
      endif()
    elseif(TARGET ${item})
      get_target_property(options ${item} INTERFACE_COMPILE_OPTIONS)
      if(options MATCHES "-fopenmp")
        set(${out} openmp PARENT_SCOPE)
        return()
      endif()
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        get_target_property(passed ${item} INTERFACE_LINK_LIBRARIES)
        if(passed)
          list(APPEND pending ${passed})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# Every static library defined in the given folders (and below) that sees
# Qt uses the precompiled headers of its kind.
function(kx_library_pch)
  if(NOT KX_PCH)
    return()
  endif()
  foreach(dir IN LISTS ARGN)
    kx_pch_targets(${dir} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      if(NOT type STREQUAL "STATIC_LIBRARY" OR own OR reused)
        continue()
      endif()
      kx_pch_kind(${target} kind)
      if(kind MATCHES "^(core|widgets)$")
        target_precompile_headers(${target} REUSE_FROM kx_pch_${kind})
        target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
      endif()
    endforeach()
  endforeach()
endfunction()
