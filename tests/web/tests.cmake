# The web pages' size, when the build makes them; and the pages in headless
# Chromium when WEB_TESTS is on too (tests/CMakeLists.txt). Label "web".
if(NOT TARGET web_pages)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME web.size
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/page_size_test.py ${CMAKE_BINARY_DIR}/web)
set_tests_properties(web.size PROPERTIES LABELS web)
if(NOT WEB_TESTS)
  return()
endif()

set(web_test ${CMAKE_CURRENT_LIST_DIR}/web_page_test.py)
set(web_pages ${CMAKE_BINARY_DIR}/web)
set(web_work ${CMAKE_BINARY_DIR}/web-tests)
add_test(NAME web.frames
  COMMAND Python3::Interpreter ${web_test} frames --browser ${WEB_BROWSER}
          --pages ${web_pages} --introshot $<TARGET_FILE:introshot> --work ${web_work}/frames)
add_test(NAME web.layout
  COMMAND Python3::Interpreter ${web_test} layout --browser ${WEB_BROWSER}
          --pages ${web_pages} --work ${web_work}/layout)
add_test(NAME web.input
  COMMAND Python3::Interpreter ${web_test} input --browser ${WEB_BROWSER}
          --pages ${web_pages} --keys ${PROJECT_SOURCE_DIR}/tests/support/key_cases.txt)
add_test(NAME web.draws
  COMMAND Python3::Interpreter ${web_test} draws --browser ${WEB_BROWSER} --pages ${web_pages})
add_test(NAME web.policy
  COMMAND Python3::Interpreter ${web_test} policy --browser ${WEB_BROWSER} --pages ${web_pages}
          --readme ${PROJECT_SOURCE_DIR}/README.md
          --make-page ${PROJECT_SOURCE_DIR}/platform/web/make_page.py)
add_test(NAME web.words
  COMMAND Python3::Interpreter ${web_test} words --browser ${WEB_BROWSER} --pages ${web_pages}
          --readme ${PROJECT_SOURCE_DIR}/README.md)
add_test(NAME web.realtime
  COMMAND Python3::Interpreter ${web_test} realtime --browser ${WEB_BROWSER}
          --pages ${web_pages})
add_test(NAME web.refresh
  COMMAND Python3::Interpreter ${web_test} refresh --browser ${WEB_BROWSER} --pages ${web_pages})
set_tests_properties(web.frames web.layout web.input web.draws web.policy web.words web.realtime
  web.refresh PROPERTIES LABELS web TIMEOUT 180)
# The clock is measured against real time, so nothing else runs beside it:
# seven seconds in which the everyday run could do nothing else.
# So is the frame on show at each display refresh, for eight seconds.
set_tests_properties(web.realtime web.refresh PROPERTIES RUN_SERIAL TRUE)
mark_slow_tests(web.realtime web.refresh)

# editor.html against the invitation tool, if the build makes it.
if(TARGET web_editor)
  set(editor_test ${CMAKE_CURRENT_LIST_DIR}/editor_test.py)
  add_test(NAME web.editor.rules
    COMMAND Python3::Interpreter ${editor_test} rules --browser ${WEB_BROWSER}
            --editor ${web_pages}/editor.html --invitation $<TARGET_FILE:invitation>
            --work ${web_work}/editor-rules)
  add_test(NAME web.editor.form
    COMMAND Python3::Interpreter ${editor_test} form --browser ${WEB_BROWSER}
            --editor ${web_pages}/editor.html --invitation $<TARGET_FILE:invitation>
            --introshot $<TARGET_FILE:introshot> --palette ${web_pages}/palette.bin
            --work ${web_work}/editor-form)
  add_test(NAME web.editor.start
    COMMAND Python3::Interpreter ${editor_test} start --browser ${WEB_BROWSER}
            --editor ${web_pages}/editor.html --readme ${PROJECT_SOURCE_DIR}/README.md)
  set_tests_properties(web.editor.rules web.editor.form web.editor.start
    PROPERTIES LABELS web TIMEOUT 180)
endif()

# The page's main tests in Firefox ESR too, driven over WebDriver BiDi;
# skipped, saying so, where it is not installed.
find_program(WEB_FIREFOX NAMES firefox-esr firefox)
set(firefox_tests web.firefox.frames web.firefox.input web.firefox.words web.firefox.refresh)
if(WEB_FIREFOX)
  add_test(NAME web.firefox.frames
    COMMAND Python3::Interpreter ${web_test} frames --browser ${WEB_FIREFOX}
            --pages ${web_pages} --introshot $<TARGET_FILE:introshot> --work ${web_work}/firefox-frames)
  add_test(NAME web.firefox.input
    COMMAND Python3::Interpreter ${web_test} input --browser ${WEB_FIREFOX}
            --pages ${web_pages} --keys ${PROJECT_SOURCE_DIR}/tests/support/key_cases.txt)
  add_test(NAME web.firefox.words
    COMMAND Python3::Interpreter ${web_test} words --browser ${WEB_FIREFOX} --pages ${web_pages}
            --readme ${PROJECT_SOURCE_DIR}/README.md)
  add_test(NAME web.firefox.refresh
    COMMAND Python3::Interpreter ${web_test} refresh --browser ${WEB_FIREFOX} --pages ${web_pages})
else()
  foreach(test IN LISTS firefox_tests)
    add_test(NAME ${test} COMMAND Python3::Interpreter -c
      "print('skipped: no firefox-esr (tools/install-test-packages.sh installs it)'); raise SystemExit(77)")
  endforeach()
endif()
set_tests_properties(${firefox_tests} PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)
set_tests_properties(web.firefox.refresh PROPERTIES RUN_SERIAL TRUE)
mark_slow_tests(web.firefox.refresh)
