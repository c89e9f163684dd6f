# The boundary of the shared library: it exports the layer's API and nothing of its working
# parts (db::detail), no function takes or returns SQLite's handles, and no header of the API
# includes or declares them. Run by CTest with NM, LIBRARY and HEADERS_DIR set.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${NM}" -DC --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}: ${errors}")
endif()
# An empty or unreadable list would pass every check below.
if(NOT symbols MATCHES "db::OpenDatabase\\(")
  message(FATAL_ERROR "${LIBRARY} does not export db::OpenDatabase")
endif()
string(REGEX MATCHALL "[^\n]*(db::detail::|sqlite3)[^\n]*" leaks "${symbols}")
if(leaks)
  list(JOIN leaks "\n" text)
  message(FATAL_ERROR "exported beyond the layer's API:\n${text}")
endif()

file(GLOB headers "${HEADERS_DIR}/*.h")
set(named "")
foreach(header ${headers})
  file(STRINGS "${header}" lines REGEX "sqlite3")
  foreach(line ${lines})
    list(APPEND named "${header}: ${line}")
  endforeach()
endforeach()
if(named)
  list(JOIN named "\n" text)
  message(FATAL_ERROR "headers of the layer's API name SQLite's handles:\n${text}")
endif()
