# Installs the build into a fresh prefix and plays from there, away from the source tree: a
# scenario passes, the installed copy of the scenes is the one read (a line added to the
# installed demo makes --headless fail), the menu entry and icon are in place.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/run)
set(prefix ${WORK_DIR}/prefix)

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
    WORKING_DIRECTORY ${WORK_DIR}/run)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${ARGN}: exit status ${status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_checked(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(expected bin/sitework share/sitework/scenes/build.json share/sitework/scenes/GamePlay.json
  share/sitework/scenes/demo.scn share/doc/sitework/README.md)
if(DESKTOP)
  list(APPEND expected libexec/sitework/sitework-window share/applications/sitework.desktop
    share/icons/hicolor/scalable/apps/sitework.svg share/sitework/sprites.atlas)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# A scenario from outside both trees, played by the installed program with its own scenes.
configure_file(${SCENARIO} ${WORK_DIR}/run/scenario.scn COPYONLY)
run_checked(${prefix}/bin/sitework --scenario scenario.scn --data-dir ${WORK_DIR}/data)

file(READ ${prefix}/share/sitework/scenes/demo.scn demo)
file(WRITE ${prefix}/share/sitework/scenes/demo.scn "expect scene == \"the installed copy\"\n${demo}")
execute_process(COMMAND ${prefix}/bin/sitework --headless --data-dir ${WORK_DIR}/data
  WORKING_DIRECTORY ${WORK_DIR}/run RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1" OR NOT out MATCHES "fail line [0-9]+: scene: expected \"the installed copy\"")
  message(FATAL_ERROR "the installed program did not play its installed demo (exit ${status}):\n${out}\n${err}")
endif()

if(DESKTOP AND DESKTOP_FILE_VALIDATE)
  run_checked(${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/sitework.desktop)
endif()
