# The scripted demo test runs the game binary: build it first (not in the sanitizer builds, which
# build only the test programs they run and leave that test out).
if(NOT WB_SANITIZE)
  add_dependencies(test_engine whirlbump)
endif()
