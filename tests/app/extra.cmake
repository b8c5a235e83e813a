# The Debian package of this build, unpacked and run (not in the sanitizer builds, which build
# only the test programs).
if(NOT WB_SANITIZE AND TARGET whirlbump)
  add_test(NAME package_unpacked_runs_from_elsewhere COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_unpacked_runs_from_elsewhere PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
