# Compiles the help file twice from the same sources, one second apart and in
# folders of different names and depths, the way the build does (chmcmd, then
# vexlo-chm-stamp), and fails unless both files hold the same bytes.
#   cmake -DCHMCMD=... -DSTAMP=... -DSOURCES=<docs/help> -DSCRATCH=<folder> -P CompileTwice.cmake
foreach(variable CHMCMD STAMP SOURCES SCRATCH)
  if(NOT ${variable})
    message(FATAL_ERROR "CompileTwice.cmake: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
set(first ${SCRATCH}/first)
set(second ${SCRATCH}/another/place/second)
foreach(stage IN ITEMS ${first} ${second})
  file(MAKE_DIRECTORY ${stage})
  file(COPY ${SOURCES}/ DESTINATION ${stage} PATTERN "*.cpp" EXCLUDE PATTERN "CMakeLists.txt" EXCLUDE)
  execute_process(COMMAND ${CHMCMD} --no-html-scan --verbosity 0 Vexlo.hhp
                  WORKING_DIRECTORY ${stage} RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0 OR NOT EXISTS ${stage}/Vexlo.chm)
    message(FATAL_ERROR "chmcmd failed in ${stage}: ${result}")
  endif()
  file(SHA256 ${stage}/Vexlo.chm compiled_${stage})
  execute_process(COMMAND ${STAMP} ${stage}/Vexlo.chm RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "vexlo-chm-stamp failed on ${stage}/Vexlo.chm: ${result}")
  endif()
  # The second compilation runs at another time of day.
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
endforeach()

# Without the stamp the two files differ: the test compares what it means to.
if(compiled_${first} STREQUAL compiled_${second})
  message(FATAL_ERROR "chmcmd wrote the same bytes at two times of day; the stamp is not what makes them equal")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/Vexlo.chm ${second}/Vexlo.chm RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "Two compilations of the same help sources differ: ${first}/Vexlo.chm ${second}/Vexlo.chm")
endif()
file(SIZE ${first}/Vexlo.chm size)
message(STATUS "Both compilations: ${size} bytes, identical")
file(REMOVE_RECURSE ${SCRATCH})
