# Writes a header holding a text file as a C++ raw string literal. Run at build time:
#   cmake -DINPUT=file.json -DOUTPUT=header.h -DSYMBOL=kName -DNAMESPACE=a::b -P embed_text.cmake
foreach(required INPUT OUTPUT SYMBOL NAMESPACE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "embed_text.cmake: ${required} is not set")
  endif()
endforeach()

file(READ "${INPUT}" content)
set(delimiter "korvel_embedded")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "embed_text.cmake: ${INPUT} contains the raw-string delimiter )${delimiter}\"")
endif()

get_filename_component(shown "${INPUT}" NAME)
set(header "// Generated at build time from ${shown} by embed_text.cmake; edit the source file instead.\n")
string(APPEND header "#pragma once\n\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n\n")
string(APPEND header "inline constexpr std::string_view ${SYMBOL} = R\"${delimiter}(${content})${delimiter}\";\n\n")
string(APPEND header "}  // namespace ${NAMESPACE}\n")

# Rewrite only on change, so dependants do not rebuild for nothing.
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL header)
  file(WRITE "${OUTPUT}" "${header}")
endif()
