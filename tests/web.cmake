# The web page: its key codes natively, its key map in node, and the page
# itself in Chromium, Firefox and WebKit against the model's screens.
add_vx_test(page_keys_tests SOURCES page_keys_test.cpp LIBS web_backend)
# The chart view's fields as the program reads them.
add_vx_test(chart_form_tests SOURCES chart_form_test.cpp LIBS web_backend)

# The model's screen after a run of keys, for the browser tests to compare.
add_executable(model_screen web/model_screen.cpp)
target_link_libraries(model_screen PRIVATE calc vx_test_support)

# The core's key codes as JSON, which the key map test checks keymap.js against.
add_executable(key_table web/key_table.cpp)
target_link_libraries(key_table PRIVATE console)
add_test(NAME web_key_table COMMAND key_table ${CMAKE_CURRENT_BINARY_DIR}/key_table.json)
set_tests_properties(web_key_table PROPERTIES FIXTURES_SETUP vx_key_table)

find_program(NODE_EXECUTABLE node)
if(NODE_EXECUTABLE)
  add_test(NAME web_keymap COMMAND ${NODE_EXECUTABLE} --test
                                   ${CMAKE_CURRENT_SOURCE_DIR}/web/keymap_test.js)
  set_tests_properties(web_keymap PROPERTIES FIXTURES_REQUIRED vx_key_table
                       ENVIRONMENT "VX_KEY_TABLE=${CMAKE_CURRENT_BINARY_DIR}/key_table.json")
else()
  # Still a test, skipped (failed under CI=true), so that the run says so.
  message(WARNING "node not found: the web page's key map test is skipped (make test installs it)")
  add_test(NAME web_keymap
           COMMAND bash -c ". '${CMAKE_CURRENT_SOURCE_DIR}/missing_tool.sh'; skip_missing_tool 'node is not installed'")
endif()
set_tests_properties(web_keymap PROPERTIES SKIP_RETURN_CODE 77)

# `make web` builds the page there; `make test` does that first. The page is
# the same whatever the native build, so a sanitizer or static build leaves
# it out, and so does a build for another CPU (whose model_screen could not
# run in node).
set(VELTRANOX_WEB_DIR "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH
    "Where `make web` put the web page, for the browser tests")
if(VELTRANOX_SANITIZE OR VELTRANOX_STATIC OR VELTRANOX_DEB_ARCH)
  return()
endif()
# The page in each browser engine, a test of its own for each (they run
# side by side). Its script skips (77) without the browser, node or the
# page, and fails instead where CI=true (tests/missing_tool.sh). Unlike the
# rest of this area they need a browser: platform tests.
foreach(engine chromium firefox webkit)
  add_test(NAME web_page_${engine}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/run_browser_tests.sh ${VELTRANOX_WEB_DIR}
                   $<TARGET_FILE:model_screen> ${CMAKE_BINARY_DIR}/web-artifacts ${engine})
  set_tests_properties(web_page_${engine} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS platform)
endforeach()
