# tst_runner runs its tools through the console host (offscreen counts as a screen); this second
# run covers the direct start that the program uses without a screen.
if(TEST tst_runner)
  quorvik_add_qtest(tst_runner_direct tst_runner)
  set_tests_properties(tst_runner_direct PROPERTIES ENVIRONMENT "${QUORVIK_TEST_ENV};QUORVIK_NO_CONSOLE=1"
                       TIMEOUT 600)
endif()
# The hosted run needs the host beside it.
if(TARGET tst_runner AND TARGET quorvik-console)
  add_dependencies(tst_runner quorvik-console)
endif()
