# The real program started with SIGCHLD ignored, on its own Xvfb display; skipped (77) without one.
add_library(quorvik_messagespy SHARED ${CMAKE_CURRENT_SOURCE_DIR}/launcher/messagespy.cpp)
target_link_libraries(quorvik_messagespy PRIVATE Qt6::Widgets)
add_test(NAME launcher_start
         COMMAND ${QUORVIK_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/launcher/start.sh $<TARGET_FILE:quorvik>
                 $<TARGET_FILE:quorvik_messagespy>)
set_tests_properties(launcher_start PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT
  "QUORVIK_MAXCSO=${QUORVIK_TEST_MAXCSO}")
