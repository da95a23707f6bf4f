# Precompiled heavy headers and unity builds, applied in one pass over the project's targets.

option(KORVEL_PRECOMPILE_HEADERS "Precompile GoogleTest, Dear ImGui, nlohmann/json and CLI11 where they pay" ON)
option(KORVEL_UNITY_TESTS "Compile each test executable as a few unity sources" ON)

# Every target defined in a folder and the folders below it.
function(korvel_collect_targets folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    korvel_collect_targets(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The heavy headers a target's own sources include: those of the libraries it links itself.
function(korvel_heavy_headers links out)
  set(headers "")
  foreach(pair IN ITEMS "nlohmann_json::nlohmann_json=nlohmann/json.hpp" "CLI11::CLI11=CLI/CLI.hpp"
                        "korvel_imgui=imgui.h")
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 library)
    list(GET pair 1 header)
    if(library IN_LIST links)
      list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${header}>>")
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# Test executables: unity sources, and one GoogleTest/GoogleMock header built once for all of
# them (their flags differ only in definitions the header does not read; -Winvalid-pch, an error
# under -Werror, says otherwise). Other targets precompile their heavy headers when they have
# enough sources to repay building the header (about what four sources cost to parse it).
function(korvel_speed_up_builds)
  korvel_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(testHeaderDonor "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE" AND "GTest::gtest" IN_LIST links)
      if(KORVEL_UNITY_TESTS)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
      endif()
      if(NOT KORVEL_PRECOMPILE_HEADERS)
        continue()
      endif()
      if(NOT WIN32)
        # SDL2's flags define it in some test executables; the C library's headers read it, so
        # the shared header needs it everywhere (under the _GNU_SOURCE g++ defines, it changes nothing).
        target_compile_definitions(${target} PRIVATE _REENTRANT)
      endif()
      if(testHeaderDonor)
        target_precompile_headers(${target} REUSE_FROM ${testHeaderDonor})
      else()
        target_precompile_headers(${target} PRIVATE
          "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h>>" "$<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h>>")
        set(testHeaderDonor ${target})
      endif()
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources sourceCount)
    korvel_heavy_headers("${links}" headers)
    if(KORVEL_PRECOMPILE_HEADERS AND headers AND sourceCount GREATER_EQUAL 4)
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
