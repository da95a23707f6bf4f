# Writes a module-definition (.def) file exporting the host core's symbols from pluginsdk.dll.
#
# Run as a script before pluginsdk.dll is linked: cmake -DNM=... -DOBJECT_LIST=... -DOUTPUT=... -P.
# Exported: every global symbol defined in the listed objects whose C++ name is in namespace
# korvel (functions, data, virtual tables, type information). Instantiations of the standard
# library stay private, or an importer that links its own static C++ runtime would get them twice.
file(STRINGS "${OBJECT_LIST}" objects)
set(exported "")
foreach(object IN LISTS objects)
  execute_process(COMMAND "${NM}" --defined-only --extern-only "${object}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ ([TDBR]) (_Z(TV|TI|TS|GV|Th[n0-9_]+|Tv[n0-9_]+)?Z?N?K?6korvel[A-Za-z0-9_]*)$")
      # Data (virtual tables, type information, variables) is marked so: an import library
      # would otherwise hand importers a jump stub in its place.
      if(CMAKE_MATCH_1 STREQUAL "T")
        list(APPEND exported "${CMAKE_MATCH_2}")
      else()
        list(APPEND exported "${CMAKE_MATCH_2} DATA")
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES exported)
list(SORT exported)
list(JOIN exported "\n  " body)
set(text "EXPORTS\n  ${body}\n")
# Rewritten only on change, so an unchanged list does not force the importers to relink.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
