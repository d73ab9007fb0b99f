# Plays scenario files one after another on one data folder, each checked as run_scenario.cmake
# checks a single one: what a run stores must be there for the next. SCENARIOS separates the
# files with '|' (a ';' would split the test's command line).
file(REMOVE_RECURSE ${WORK_DIR})
set(KEEP_DATA TRUE)
string(REPLACE "|" ";" scenario_files "${SCENARIOS}")
foreach(SCENARIO IN LISTS scenario_files)
  message("== ${SCENARIO}")
  include(${CMAKE_CURRENT_LIST_DIR}/run_scenario.cmake)
endforeach()
