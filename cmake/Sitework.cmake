# Small helpers shared by the project's CMake files.

# A static library made of every source under the listed folders (re-globbed when files appear).
#
# Its headers are reachable only through a staged include tree in the build folder:
# include/<name>/<folder> is a link to the folder, so the spellings stay those of the source tree
# ("platform/engine/world.h") while a library sees its own headers and those of the libraries it
# links, and no others. A platform file that names a game header does not build.
function(sitework_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  set(sources)
  set(stage ${CMAKE_BINARY_DIR}/include/${name})
  foreach(dir IN LISTS ARG_DIRS)
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    get_filename_component(parent ${stage}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${stage}/${rel} SYMBOLIC)
  endforeach()
  add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${stage})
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
  target_include_directories(${area}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)  # support/
  target_compile_definitions(${area}_tests PRIVATE
    SITEWORK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SITEWORK_BINARY="$<TARGET_FILE:sitework>")
  gtest_discover_tests(${area}_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
