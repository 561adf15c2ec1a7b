# The round trips run the stand-in tools of tests/tools/maxcso, which work with the test codec.
if(TEST tst_roundtrip)
  set_property(TEST tst_roundtrip APPEND PROPERTY ENVIRONMENT
    "QUORVIK_MAXCSO=${QUORVIK_TEST_MAXCSO}")
  # Some cases assert that a run goes through the console host.
  add_dependencies(tst_roundtrip quorvik-console)
  # Starts its own Xvfb for the mapped-window case.
  set_tests_properties(tst_roundtrip PROPERTIES TIMEOUT 900)
endif()
