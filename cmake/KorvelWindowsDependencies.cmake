# Dependencies of the MinGW cross build: Debian ships no MinGW builds of Dear ImGui, cpp-httplib, SDL2
# or GoogleTest, so each is built here from what Debian does ship, or left out.

# No pictures, raster canvas or interactive window: they need SDL2, which has no MinGW build.
set(KORVEL_HAS_PICTURES OFF)

# Dear ImGui: Debian ships its core sources only inside a Linux static library, so the four core
# files are compiled here from Debian's source package, which `KORVEL_DEPS=windows
# scripts/bootstrap-deps` unpacks into a cache folder outside the source tree. Like the Linux
# module's copy of libimgui.a, it is private to whatever links it: built hidden, exported by nobody.
if(DEFINED ENV{KORVEL_CACHE_DIR})
  set(korvelCacheDir $ENV{KORVEL_CACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(korvelCacheDir $ENV{XDG_CACHE_HOME}/korvel)
else()
  set(korvelCacheDir $ENV{HOME}/.cache/korvel)
endif()
set(KORVEL_IMGUI_SOURCE_DIR ${korvelCacheDir}/imgui-source
    CACHE PATH "Dear ImGui sources unpacked from Debian's imgui source package")
set(korvelImGuiSources imgui.cpp imgui_draw.cpp imgui_widgets.cpp imgui_tables.cpp)
foreach(source IN LISTS korvelImGuiSources ITEMS imgui.h)
  if(NOT EXISTS ${KORVEL_IMGUI_SOURCE_DIR}/${source})
    message(FATAL_ERROR "Dear ImGui's ${source} not found in KORVEL_IMGUI_SOURCE_DIR (${KORVEL_IMGUI_SOURCE_DIR}): "
                        "run `KORVEL_DEPS=windows scripts/bootstrap-deps`, or point KORVEL_IMGUI_SOURCE_DIR at "
                        "the unpacked imgui source package")
  endif()
endforeach()
list(TRANSFORM korvelImGuiSources PREPEND ${KORVEL_IMGUI_SOURCE_DIR}/)
add_library(korvel_imgui STATIC ${korvelImGuiSources})
target_include_directories(korvel_imgui SYSTEM PUBLIC ${KORVEL_IMGUI_SOURCE_DIR})
# Third-party code as shipped: no warnings of ours on it. Whoever creates a context owns the
# clipboard and the input method; without Windows' default handlers for them the module imports
# nothing beyond KERNEL32 and the C runtime.
target_compile_options(korvel_imgui PRIVATE -w -fvisibility=hidden -fvisibility-inlines-hidden)
target_compile_definitions(korvel_imgui PRIVATE IMGUI_DISABLE_WIN32_FUNCTIONS)

# cpp-httplib: the upstream single header from Debian's source package (Debian's Linux package splits
# it into a shared library), unpacked by `KORVEL_DEPS=windows scripts/bootstrap-deps`. Compiled into
# the host alone, so it is private to the executable; WSAPoll in place of select, which caps sockets
# at 64 on Windows.
set(KORVEL_HTTPLIB_SOURCE_DIR ${korvelCacheDir}/cpp-httplib-source
    CACHE PATH "cpp-httplib's sources unpacked from Debian's cpp-httplib source package")
if(NOT EXISTS ${KORVEL_HTTPLIB_SOURCE_DIR}/httplib.h)
  message(FATAL_ERROR "cpp-httplib's httplib.h not found in KORVEL_HTTPLIB_SOURCE_DIR (${KORVEL_HTTPLIB_SOURCE_DIR}): "
                      "run `KORVEL_DEPS=windows scripts/bootstrap-deps`")
endif()
set(korvelHttplibInclude ${CMAKE_BINARY_DIR}/httplib-include)
file(MAKE_DIRECTORY ${korvelHttplibInclude})
file(CREATE_LINK ${KORVEL_HTTPLIB_SOURCE_DIR}/httplib.h ${korvelHttplibInclude}/httplib.h SYMBOLIC)
add_library(korvel_httplib INTERFACE)
target_include_directories(korvel_httplib SYSTEM INTERFACE ${korvelHttplibInclude})
target_compile_definitions(korvel_httplib INTERFACE CPPHTTPLIB_USE_POLL _WIN32_WINNT=0x0A00)
target_link_libraries(korvel_httplib INTERFACE ws2_32)

# Header-only libraries: their folders are linked one by one, since putting the Linux /usr/include
# on the include path would shadow the MinGW C library's headers.
set(korvelHeaderOnly ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${korvelHeaderOnly})
foreach(folder IN ITEMS CLI nlohmann boost)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} not found: install libcli11-dev, nlohmann-json3-dev and libboost-dev")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${korvelHeaderOnly}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${korvelHeaderOnly})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${korvelHeaderOnly})
# Boost's headers (Asio and Beast for the live feed); Asio on Windows needs Winsock.
add_library(Boost::headers INTERFACE IMPORTED)
target_include_directories(Boost::headers SYSTEM INTERFACE ${korvelHeaderOnly})
target_compile_definitions(Boost::headers INTERFACE _WIN32_WINNT=0x0A00)
target_link_libraries(Boost::headers INTERFACE ws2_32 mswsock)

# GoogleTest and GoogleMock, built from the sources Debian ships in /usr/src/googletest.
if(KORVEL_BUILD_TESTS)
  set(KORVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
  if(NOT EXISTS ${KORVEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${KORVEL_GOOGLETEST_SOURCE} not found: install googletest")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${KORVEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(library IN ITEMS gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()
