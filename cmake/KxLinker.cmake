# The test build links with lld (Debian's package lld) when it is there: its
# hundred test programs, each holding the sanitized libraries it uses, link
# in less than half the time the default linker takes. The normal build,
# which makes the package, keeps the default linker.
option(KX_LLD "Link with lld when it is installed" ${KX_BUILD_TESTS})
if(KX_LLD)
  find_program(KX_LLD_PROGRAM ld.lld)
  if(KX_LLD_PROGRAM)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld KX_LLD_WORKS)
    if(KX_LLD_WORKS)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()
