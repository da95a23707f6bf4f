# Links with mold or lld when the compiler can use one (found, never required): GNU ld is the slow step.

option(KORVEL_FAST_LINKER "Link with mold or lld when one is installed" ON)
if(KORVEL_FAST_LINKER AND NOT WIN32)
  include(CheckLinkerFlag)
  foreach(linker IN ITEMS mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} KORVEL_LINKER_${linker})
    if(KORVEL_LINKER_${linker})
      target_link_options(korvel_options INTERFACE -fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()
