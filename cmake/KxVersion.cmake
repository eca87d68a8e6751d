# The version of the programs and of the package, kept in one place: the
# newest entry of the package's changelog, debian/changelog. Sets
# KX_VERSION ("3.0.237", for project()) and KX_RELEASE_DATE ("2026-12-17",
# the entry's date, for the metainfo and the manual pages). A changed
# changelog configures the build again.
set(KX_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KX_CHANGELOG})
file(STRINGS ${KX_CHANGELOG} KX_CHANGELOG_LINES)

list(GET KX_CHANGELOG_LINES 0 KX_CHANGELOG_HEAD)
if(NOT KX_CHANGELOG_HEAD MATCHES "^tolsey-zeb-setup \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
  message(FATAL_ERROR "debian/changelog: its first line names no version MAJOR.MINOR.REVISION: ${KX_CHANGELOG_HEAD}")
endif()
set(KX_VERSION ${CMAKE_MATCH_1})

# The entry's trailer line: " -- NAME <ADDRESS>  Thu, 17 Dec 2026 12:00:00 +0000".
set(KX_RELEASE_DATE)
foreach(line ${KX_CHANGELOG_LINES})
  if(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${month} index)
    if(index LESS 0)
      break()
    endif()
    math(EXPR number "${index} + 1")
    string(LENGTH "${day}" digits)
    if(digits EQUAL 1)
      set(day 0${day})
    endif()
    if(number LESS 10)
      set(number 0${number})
    endif()
    set(KX_RELEASE_DATE ${year}-${number}-${day})
    break()
  endif()
endforeach()
if(NOT KX_RELEASE_DATE)
  message(FATAL_ERROR "debian/changelog: its first entry has no trailer line with a date")
endif()
