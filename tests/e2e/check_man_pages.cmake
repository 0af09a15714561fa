# Formats each manual page with groff's man macros and every warning on; any
# warning fails. Skipped (it says "SKIP:") where groff is not installed.
#   cmake -DPAGES="a.1;b.1" -P check_man_pages.cmake
find_program(GROFF groff)
if(NOT GROFF)
  message("SKIP: groff is not installed (scripts/setup installs groff-base)")
  return()
endif()
set(failed FALSE)
foreach(page IN LISTS PAGES)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page}
                  RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(SEND_ERROR "${page}: groff exit ${status}\n${warnings}")
    set(failed TRUE)
  else()
    message(STATUS "${page}: no warnings")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "groff warned about the manual pages")
endif()
