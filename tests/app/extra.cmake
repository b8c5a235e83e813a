# The Debian package of this build, unpacked and run (not in the sanitizer builds, which build
# only the test programs).
if(NOT WB_SANITIZE AND TARGET whirlbump)
  add_test(NAME package_unpacked_runs_from_elsewhere COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_unpacked_runs_from_elsewhere PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()

# The commit named by --version, from a checkout, a git archive and a plain copy of the tree.
add_test(NAME version_names_the_commit_also_from_a_source_archive
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/build_info_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(version_names_the_commit_also_from_a_source_archive PROPERTIES SKIP_RETURN_CODE 77)
