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
# The time written is that of SOURCE_DATE_EPOCH when it is set: 23:59:59 is
# 86399000 ms, big-endian in the header.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1700006399 ${STAMP} ${first}/Vexlo.chm RESULT_VARIABLE result)
file(READ ${first}/Vexlo.chm header_time OFFSET 16 LIMIT 4 HEX)
if(NOT result EQUAL 0 OR NOT header_time STREQUAL "05265818")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH=1700006399 gave the header time ${header_time} (${result}), not 05265818")
endif()
# A file that is not a compiled help file is refused and left as it is.
file(WRITE ${SCRATCH}/not-a-help-file.chm "ITSF but nothing more")
execute_process(COMMAND ${STAMP} ${SCRATCH}/not-a-help-file.chm RESULT_VARIABLE result ERROR_QUIET)
file(READ ${SCRATCH}/not-a-help-file.chm unchanged)
if(NOT result EQUAL 1 OR NOT unchanged STREQUAL "ITSF but nothing more")
  message(FATAL_ERROR "vexlo-chm-stamp on a file that is no help file: ${result}, now \"${unchanged}\"")
endif()

file(SIZE ${first}/Vexlo.chm size)
message(STATUS "Both compilations: ${size} bytes, identical")
file(REMOVE_RECURSE ${SCRATCH})
