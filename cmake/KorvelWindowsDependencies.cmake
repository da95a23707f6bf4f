# Dependencies of the MinGW cross build: Debian ships no MinGW builds of Dear ImGui, SDL2 or
# GoogleTest, so each is replaced or built here from what Debian does ship.

# No picture canvas, GUI runtime or interactive window: they need SDL2, which has no MinGW build.
set(KORVEL_HAS_PICTURES OFF)

# Dear ImGui: Debian ships its headers (platform-neutral) but the core sources only inside a
# Linux static library. The module compiles against the real header; a stub supplies the seven
# calls the settings panel makes, drawing nothing (see sdk/imgui_stub/imgui_stub.cpp).
find_path(KORVEL_IMGUI_INCLUDE_DIR imgui.h PATHS /usr/include/imgui NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KORVEL_IMGUI_INCLUDE_DIR)
  message(FATAL_ERROR "Dear ImGui headers not found: install libimgui-dev")
endif()
add_library(korvel_imgui STATIC ${PROJECT_SOURCE_DIR}/sdk/imgui_stub/imgui_stub.cpp)
target_include_directories(korvel_imgui SYSTEM PUBLIC ${KORVEL_IMGUI_INCLUDE_DIR})
target_compile_options(korvel_imgui PRIVATE -fvisibility=hidden)

# Header-only libraries: their folders are linked one by one, since putting the Linux /usr/include
# on the include path would shadow the MinGW C library's headers.
set(korvelHeaderOnly ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${korvelHeaderOnly})
foreach(folder IN ITEMS CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} not found: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${korvelHeaderOnly}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${korvelHeaderOnly})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${korvelHeaderOnly})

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
