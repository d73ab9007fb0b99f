# The WebAssembly build's dependencies, under the names the native build finds them by, so that
# the rest of the tree links the same targets in both builds.
#   - fmt (header-only), GLM and nlohmann-json: the headers of Debian's -dev packages, staged in
#     a folder of their own (the host's /usr/include on the include path would put its C library
#     in front of Emscripten's).
#   - Bullet, SQLite and FreeType: built from Debian's source packages by scripts/wasm-deps.sh
#     into a cache outside the clone; SITEWORK_WASM_DEPS names that prefix, found by running it.
#   - No threads: the build has none, and the store checkpoints between frames.

set(SITEWORK_WASM_DEPS "" CACHE PATH "Prefix of the Emscripten builds of Bullet, SQLite and FreeType (found by scripts/wasm-deps.sh when empty)")
if(NOT SITEWORK_WASM_DEPS OR NOT EXISTS "${SITEWORK_WASM_DEPS}/.complete")
  message(STATUS "Looking for the WebAssembly builds of Bullet, SQLite and FreeType (scripts/wasm-deps.sh; a first run builds them)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/wasm-deps.sh
    OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT EXISTS "${prefix}/.complete")
    message(FATAL_ERROR "scripts/wasm-deps.sh could not provide the dependencies (status ${status})")
  endif()
  set(SITEWORK_WASM_DEPS "${prefix}" CACHE PATH "Prefix of the Emscripten builds of Bullet, SQLite and FreeType" FORCE)
endif()
file(STRINGS "${SITEWORK_WASM_DEPS}/versions.txt" wasm_dep_versions)
message(STATUS "WebAssembly dependencies: ${SITEWORK_WASM_DEPS} (${wasm_dep_versions})")

set(host_headers ${CMAKE_BINARY_DIR}/host-include)
foreach(dir fmt glm nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  file(MAKE_DIRECTORY ${host_headers})
  file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
endforeach()

function(sitework_wasm_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;DEFINE;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINE}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

# -isystem for all of them, as find_package would give: their warnings are not ours.
sitework_wasm_interface(fmt::fmt INCLUDE ${host_headers} DEFINE FMT_HEADER_ONLY=1)
sitework_wasm_interface(glm::glm INCLUDE ${host_headers})
sitework_wasm_interface(nlohmann_json::nlohmann_json INCLUDE ${host_headers})
sitework_wasm_interface(Threads::Threads)
sitework_wasm_interface(SQLite::SQLite3 INCLUDE ${SITEWORK_WASM_DEPS}/include
  LIBS ${SITEWORK_WASM_DEPS}/lib/libsqlite3.a)
sitework_wasm_interface(Freetype::Freetype INCLUDE ${SITEWORK_WASM_DEPS}/include/freetype2
  LIBS ${SITEWORK_WASM_DEPS}/lib/libfreetype.a)
sitework_wasm_interface(PkgConfig::BULLET INCLUDE ${SITEWORK_WASM_DEPS}/include/bullet
  LIBS "${SITEWORK_WASM_DEPS}/lib/libBulletDynamics.a;${SITEWORK_WASM_DEPS}/lib/libBulletCollision.a;${SITEWORK_WASM_DEPS}/lib/libLinearMath.a")

# C++ exceptions carry the engine's errors to the callback boundary: catching them is off by
# default here. The coroutines of this library are the pre-standard ones, which clang flags at
# every use; the code is the same either way (see platform/engine/std_compat.h).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
