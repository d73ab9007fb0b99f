# Small helpers shared by the project's CMake files.

# A static library made of every source under the listed folders (re-globbed when files appear).
function(sitework_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# One GoogleTest executable per folder under tests/unit; every test in it registered with CTest.
function(sitework_unit_tests dir)
  get_filename_component(area ${dir} NAME)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${area}_tests ${sources})
  # An area may link less than the whole program: set <area>_TEST_LIBS before calling.
  set(libs sitework_all)
  if(DEFINED ${area}_TEST_LIBS)
    set(libs ${${area}_TEST_LIBS})
  endif()
  target_link_libraries(${area}_tests PRIVATE ${libs} GTest::gtest GTest::gtest_main GTest::gmock)
  if(libs STREQUAL "sitework_all")
    add_dependencies(${area}_tests sitework)  # its tests may run the program
  endif()
  target_compile_definitions(${area}_tests PRIVATE
    SITEWORK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SITEWORK_BINARY="$<TARGET_FILE:sitework>")
  gtest_discover_tests(${area}_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
