# The real program on a virtual X display: both windows come up and the help link opens help.
add_test(NAME screenshots
         COMMAND ${QUORVIK_BASH} ${CMAKE_SOURCE_DIR}/scripts/screenshots.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
set_tests_properties(screenshots PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
