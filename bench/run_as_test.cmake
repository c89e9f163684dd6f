# Runs one benchmark program once, as a test: each case at its shortest, the bases it keeps
# made anew in a folder of its own and removed after. Fails when the program does, as it
# does when a benchmark reports an error (bench_run.h).
#   cmake -DPROGRAM=<program> -DBASES=<folder> [-DFILTER=<filter>] -P run_as_test.cmake
file(REMOVE_RECURSE "${BASES}")
file(MAKE_DIRECTORY "${BASES}")
set(arguments --benchmark_min_time=0.01)
if(DEFINED FILTER)
  list(APPEND arguments "--benchmark_filter=${FILTER}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "OMBREL_BENCH_BASES=${BASES}" "${PROGRAM}" ${arguments}
                RESULT_VARIABLE status)
file(REMOVE_RECURSE "${BASES}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${status}")
endif()
