# The console host: the test drives the real quorvik-console, and the screen model directly.
if(TARGET tst_console AND TARGET quorvik-console)
  target_link_libraries(tst_console PRIVATE consolescreen)
  add_dependencies(tst_console quorvik-console)
  # Starts its own Xvfb for the window cases; the host runs are serial work for the machine.
  set_tests_properties(tst_console PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)

  # The README's screenshot command, writing into the build tree; skipped (77) without Xvfb.
  add_test(NAME console_screenshot
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/console-screenshot.sh
            $<TARGET_FILE_DIR:quorvik-console> ${CMAKE_CURRENT_BINARY_DIR}/console-screenshot.png)
  set_tests_properties(console_screenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
