# Third-party dependencies, all from Debian packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(NOT WIN32)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  # libimgui.a needs Debian's libstb.a after it for the font rasteriser and rect packer. Both
  # archives by path: imgui.pc's -lstb would pick libstb.so, and a module's Dear ImGui must stay
  # wholly its own (no run-time dependency, nothing shared with the host).
  find_library(KORVEL_IMGUI_ARCHIVE NAMES libimgui.a HINTS ${IMGUI_LIBRARY_DIRS} REQUIRED)
  find_library(KORVEL_STB_ARCHIVE NAMES libstb.a HINTS ${STB_LIBRARY_DIRS} REQUIRED)
  add_library(korvel_imgui INTERFACE)
  target_include_directories(korvel_imgui INTERFACE ${IMGUI_INCLUDE_DIRS} ${STB_INCLUDE_DIRS})
  target_compile_options(korvel_imgui INTERFACE ${IMGUI_CFLAGS_OTHER})
  target_link_libraries(korvel_imgui INTERFACE ${KORVEL_IMGUI_ARCHIVE} ${KORVEL_STB_ARCHIVE} m)
  # Pictures and the interactive window need SDL2 (and Dear ImGui, stb) for the host.
  set(KORVEL_HAS_PICTURES ON)
else()
  include(KorvelWindowsDependencies)
endif()

if(KORVEL_BUILD_HOST AND NOT WIN32)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)  # PNG writing
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(CLI11 REQUIRED)
  # The live feed's sockets and WebSocket (Asio and Beast, headers only).
  find_package(Boost 1.74 REQUIRED)
  # The watcher's local server; the Windows build compiles its own (KorvelWindowsDependencies).
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_library(korvel_httplib INTERFACE)
  target_link_libraries(korvel_httplib INTERFACE PkgConfig::HTTPLIB)
endif()

if(KORVEL_BUILD_TESTS AND NOT WIN32)
  find_package(GTest REQUIRED)
endif()
if(KORVEL_BUILD_BENCH AND KORVEL_BUILD_HOST)
  find_package(benchmark REQUIRED)
endif()
