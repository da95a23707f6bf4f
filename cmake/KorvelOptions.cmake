# Compile options shared by every target, as interface targets (no global flags).

add_library(korvel_options INTERFACE)
target_compile_features(korvel_options INTERFACE cxx_std_20)
target_compile_options(korvel_options INTERFACE
  -Wall -Wextra
  # The rating model is bit-exact: no fused multiply-add, no wider intermediates.
  -ffp-contract=off)
# On for us (presets, CI), off for a user's plain build: another compiler's new warning must not
# stop someone from building.
if(KORVEL_WARNINGS_AS_ERRORS)
  target_compile_options(korvel_options INTERFACE -Werror)
endif()
# How much debugging information to emit (e.g. -g1, -g0), after the build type's own -g; CI reads
# none of it beyond sanitizer stack traces. Empty: the build type's choice.
set(KORVEL_DEBUG_INFO "" CACHE STRING "Debug-information flag added after the build type's (e.g. -g1)")
if(KORVEL_DEBUG_INFO)
  target_compile_options(korvel_options INTERFACE ${KORVEL_DEBUG_INFO})
endif()
include(KorvelLinker)
# Nothing of the build machine in the binaries: source and build paths in __FILE__ and in the
# debugging information are written relative to the source folder.
target_compile_options(korvel_options INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" OR CMAKE_CROSSCOMPILING)
  target_compile_options(korvel_options INTERFACE -mfpmath=sse)
endif()

if(KORVEL_SANITIZE)
  # GCC leaves out-of-range float-to-int conversions out of "undefined"; they are undefined all the same.
  target_compile_options(korvel_options INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer
    # The plugin base's type information lives only in modules (the SDK compiles the base into
    # each plugin), so the host could not link the vptr check's reference to it.
    -fno-sanitize=vptr)
  target_link_options(korvel_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  target_compile_definitions(korvel_options INTERFACE KORVEL_SANITIZE=1)
endif()

if(KORVEL_BUILD_FUZZ)
  # Coverage for the fuzzer in every library; only fuzz targets link libFuzzer's main. Plugin
  # modules, and the static libraries marked KORVEL_LINKED_INTO_MODULES, stay sanitized but carry
  # no coverage counters: libFuzzer keeps reading a module's counters after the host unloads it,
  # which faults once dlclose has unmapped them.
  set(inModule "$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>,$<BOOL:$<TARGET_PROPERTY:KORVEL_LINKED_INTO_MODULES>>>")
  target_compile_options(korvel_options INTERFACE $<$<NOT:${inModule}>:-fsanitize=fuzzer-no-link>)
endif()

# Plugin modules keep everything private except what they export on purpose.
add_library(korvel_module_options INTERFACE)
target_link_libraries(korvel_module_options INTERFACE korvel_options)
target_compile_options(korvel_module_options INTERFACE -fvisibility=hidden -fvisibility-inlines-hidden)
if(NOT WIN32)
  target_link_options(korvel_module_options INTERFACE -Wl,--exclude-libs,ALL)
endif()

# Every static library may end up in the SDK library or a module: position-independent code, for all.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
