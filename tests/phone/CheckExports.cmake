# Fails unless the library's dynamic symbol table defines exactly the expected names:
# everything the Java VM looks up, and nothing of the engine besides.
#   cmake -DNM=<nm> -DLIBRARY=<libtabrio.so> -DEXPECTED=<a;b;...> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(defined "")
foreach(line ${lines})
  # "<address> <type> <name>"; the linker's own markers have no address type of a function.
  if(line MATCHES "^[0-9a-fA-F]+ [TtDdBbRrWwVv] ([^ ]+)$")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT defined)
list(SORT EXPECTED)
if(NOT defined STREQUAL EXPECTED)
  string(REPLACE ";" "\n  " shown "${defined}")
  message(FATAL_ERROR "${LIBRARY} exports:\n  ${shown}")
endif()
