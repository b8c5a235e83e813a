# The score server's tests start the lobby program, which serves the boards.
if(TARGET whirlbump-lobby)
  add_dependencies(test_scores whirlbump-lobby)
endif()
