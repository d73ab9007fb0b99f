# The WebAssembly build's dependencies, under the names the native build finds them by, so that
# the rest of the tree links the same targets in both builds.
#   - fmt (header-only), GLM and nlohmann-json: the headers of Debian's -dev packages, staged in
#     a folder of their own (the host's /usr/include on the include path would put its C library
#     in front of Emscripten's).
#   - Bullet, SQLite and FreeType: built from Debian's source packages by scripts/wasm-deps.sh
#     into a cache outside the clone; SITEWORK_WASM_DEPS names that prefix, found by running it.
#   - No threads: the build has none (std::thread throws), and the store checkpoints between frames.

set(SITEWORK_WASM_DEPS "" CACHE PATH "Prefix of the Emscripten builds of Bullet, SQLite and FreeType (empty: ask scripts/wasm-deps.sh)")
set(wasm_deps "${SITEWORK_WASM_DEPS}")
if(NOT wasm_deps)
  # Asked at every configure, so that a change of versions or recipe is followed; a cached build
  # answers at once.
  message(STATUS "Looking for the WebAssembly builds of Bullet, SQLite and FreeType (scripts/wasm-deps.sh; a first run builds them)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/wasm-deps.sh
    OUTPUT_VARIABLE wasm_deps OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/wasm-deps.sh could not provide the dependencies (status ${status})")
  endif()
endif()
if(NOT EXISTS "${wasm_deps}/.complete")
  message(FATAL_ERROR "${wasm_deps} is not a finished build of the WebAssembly dependencies")
endif()
file(STRINGS "${wasm_deps}/versions.txt" wasm_dep_versions)
list(JOIN wasm_dep_versions ", " wasm_dep_versions)
message(STATUS "WebAssembly dependencies: ${wasm_dep_versions}")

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
sitework_wasm_interface(SQLite::SQLite3 INCLUDE ${wasm_deps}/include
  LIBS ${wasm_deps}/lib/libsqlite3.a)
sitework_wasm_interface(Freetype::Freetype INCLUDE ${wasm_deps}/include/freetype2
  LIBS ${wasm_deps}/lib/libfreetype.a)
sitework_wasm_interface(PkgConfig::BULLET INCLUDE ${wasm_deps}/include/bullet
  LIBS "${wasm_deps}/lib/libBulletDynamics.a;${wasm_deps}/lib/libBulletCollision.a;${wasm_deps}/lib/libLinearMath.a")

# The store's checkpoints run between frames instead of on a thread of their own.
set(SITEWORK_STORE_THREADS OFF CACHE BOOL "" FORCE)

# C++ exceptions carry the engine's errors to the callback boundary: catching them is off by
# default here. The coroutines of this library are the pre-standard ones, which clang flags at
# every use; the code is the same either way (see platform/engine/std_compat.h).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
# SIMD128 for the loops and vector maths the compiler vectorises lane by lane (glm's matrix
# products above all): the same operations in the same order, so the same results, measurably
# faster under V8. The dependencies are built the same way (scripts/wasm-deps.sh).
add_compile_options(-msimd128)
add_link_options(-fwasm-exceptions)
# Whole-program optimisation at the link, with the C and C++ libraries' own bitcode (Emscripten
# links its LTO builds of them when the link is -flto): V8 does not inline across WebAssembly
# functions, and the game's frames are made of small calls across files (time, world, transform
# accessors) that only the link can see whole. A higher inlining threshold than -O3's default,
# and Binaryen inlining a little more (small functions, the early exits of larger ones), take
# most of the rest of the calls off the hot paths; together 10–12% off the playthrough's
# time under Node, for 34 KB more of the page's download (brotli). Inlining changes no
# floating-point operation (no fast-math, no fused multiply-add in WebAssembly), so the records
# stay the native build's.
add_compile_options(-flto)
add_link_options(-flto -Wl,-mllvm,-inline-threshold=400
  -sBINARYEN_EXTRA_PASSES=--partial-inlining-ifs=2,--always-inline-max-function-size=4,--flexible-inline-max-function-size=30)
