# The WebAssembly build's tests (label wasm): every scenario file played by sitework.js under
# Node and checked as the native build checks it, then its records compared with the native
# build's for the same scenario.
set(SITEWORK_NATIVE "${PROJECT_SOURCE_DIR}/build/release/app/sitework" CACHE FILEPATH
  "The native sitework whose records the WebAssembly build's must equal")

find_package(Python3 REQUIRED COMPONENTS Interpreter)

file(GLOB_RECURSE scenarios CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.scn)
foreach(file IN LISTS scenarios)
  file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR}/scenarios ${file})
  string(REGEX REPLACE "\\.scn$" "" name "${rel}")
  set(work ${CMAKE_CURRENT_BINARY_DIR}/scenario-data/${name})
  add_test(NAME wasm/scenario/${name}
    COMMAND ${CMAKE_COMMAND}
      "-DLAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR}"
      -DSITEWORK=$<TARGET_FILE:sitework>
      -DSCENARIO=${file}
      -DWORK_DIR=${work}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/run_scenario.cmake)
  add_test(NAME wasm/same-records/${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/wasm/compare_records.py
      ${SITEWORK_NATIVE} ${file} ${work} ${CMAKE_CURRENT_BINARY_DIR}/native-data/${name})
  set_tests_properties(wasm/scenario/${name} PROPERTIES LABELS wasm TIMEOUT 300 FIXTURES_SETUP wasm-run/${name})
  set_tests_properties(wasm/same-records/${name} PROPERTIES LABELS wasm TIMEOUT 300 FIXTURES_REQUIRED wasm-run/${name})
endforeach()

# Bad inputs (pipes as input files, links in the data folder) answered alike by both builds.
add_test(NAME wasm/bad-inputs
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/wasm/bad_inputs.py
    ${SITEWORK_NATIVE} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:sitework>
    ${CMAKE_CURRENT_SOURCE_DIR}/scenes/runner ${CMAKE_CURRENT_BINARY_DIR}/bad-inputs)
set_tests_properties(wasm/bad-inputs PROPERTIES LABELS wasm TIMEOUT 300)
