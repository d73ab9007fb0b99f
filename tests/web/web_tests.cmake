# The page in a real browser (label web): Debian's chromium headless, driven by puppeteer-core
# (npm ci from the lock file at the top of the tree), opens the page built into build/web and
# plays it at a phone's landscape viewport. scripts/test.sh's web stage installs the driver and
# builds the page first.
find_program(SITEWORK_NODE NAMES node nodejs REQUIRED DOC "Node.js, which runs the browser tests")
set(SITEWORK_WEB_PAGE "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "The built page the browser tests open")
set(SITEWORK_CHROMIUM /usr/bin/chromium CACHE FILEPATH "The browser the page's tests drive (Debian's chromium)")

foreach(name harness scenarios play storage ship phone)
  add_test(NAME web/${name}
    COMMAND ${SITEWORK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/${name}.test.mjs
      --page-dir ${SITEWORK_WEB_PAGE} --built ${PROJECT_BINARY_DIR}/app --native ${SITEWORK_NATIVE}
      --chromium ${SITEWORK_CHROMIUM}
      --out ${CMAKE_CURRENT_BINARY_DIR}/web/${name})
  # One browser at a time: the live game runs on the real clock, and two of them would share
  # two cores.
  set_tests_properties(web/${name} PROPERTIES LABELS web TIMEOUT 600 RUN_SERIAL ON)
endforeach()
