# Compiles through ccache when it is installed (never required), so a machine that builds again is fast.

option(KORVEL_COMPILER_CACHE "Compile through ccache when it is installed" ON)
if(KORVEL_COMPILER_CACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(KORVEL_CCACHE NAMES ccache)
  if(KORVEL_CCACHE)
    # Precompiled headers are cached only with this sloppiness; given here, the machine's own
    # ccache configuration needs nothing for it.
    set(korvelLauncher ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${KORVEL_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${korvelLauncher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${korvelLauncher})
  endif()
endif()
