# The Windows programs as a user runs them, under Wine (tests/windows/programs.sh). It uses the
# user's own bus and the family's objects of the prefix, so it runs alone.
add_test(NAME windows_programs
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/programs.sh ${PROJECT_BINARY_DIR})
set_tests_properties(windows_programs PROPERTIES RUN_SERIAL TRUE FIXTURES_REQUIRED wine
  ENVIRONMENT "ZEL_WINE_PREFIX=${ZEL_WINE_PREFIX}")
