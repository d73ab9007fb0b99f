# Plays one scenario in the desktop window under a fresh Xvfb screen of 1280x720, in its own
# folder (where its screenshots land), without a sound card; it must exit 0. A line
# "# args: ..." in the file adds options.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(STRINGS ${SCENARIO} header REGEX "^# args:")
set(extra_args)
foreach(line IN LISTS header)
  if(line MATCHES "^# args: (.*)$")
    separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND extra_args ${more})
  endif()
endforeach()
execute_process(
  # The system's display libraries (D-Bus, the GL driver) keep allocations to the end of the
  # process; under the sanitizer build the leak check is left to the tests without a window.
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
    ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
    ${SITEWORK} --window --scenario ${SCENARIO} --data-dir ${WORK_DIR}/data ${extra_args}
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(err)
  message("stderr: ${err}")
endif()
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
