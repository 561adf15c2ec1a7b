# The fixture that tst_qtestrun runs through tests/qtest-run.sh.
add_executable(qtestrun_fixture ${CMAKE_CURRENT_SOURCE_DIR}/qtestrun/fixture.cpp)
target_link_libraries(qtestrun_fixture PRIVATE Qt6::Test)
if(TARGET tst_qtestrun)
  add_dependencies(tst_qtestrun qtestrun_fixture)
endif()
