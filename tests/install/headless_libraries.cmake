# The headless program binds no desktop library: none of SDL, OpenGL, X11, Wayland, fontconfig
# or a sound system among the shared libraries ldd lists for it.
execute_process(COMMAND ldd ${SITEWORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "ldd ${SITEWORK}: ${err}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
list(LENGTH lines count)
message("${count} lines from ldd:\n${out}")
foreach(line IN LISTS lines)
  if(line MATCHES "lib(SDL|GL|EGL|epoxy|X11|xcb|wayland|fontconfig|asound|pulse|dbus)")
    message(FATAL_ERROR "the headless program binds a desktop library: ${line}")
  endif()
endforeach()
