# Third-party dependencies, all from Debian packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(NOT WIN32)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  # libimgui.a needs Debian's libstb.a after it for the font rasteriser and rect packer.
  add_library(korvel_imgui INTERFACE)
  target_link_libraries(korvel_imgui INTERFACE PkgConfig::IMGUI PkgConfig::STB)
endif()

if(KORVEL_BUILD_HOST)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(CLI11 REQUIRED)
endif()

if(KORVEL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KORVEL_BUILD_BENCH AND KORVEL_BUILD_HOST)
  find_package(benchmark REQUIRED)
endif()
