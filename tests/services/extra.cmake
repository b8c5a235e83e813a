# The recording run starts the game binary: build it first.
if(TARGET whirlbump)
  add_dependencies(test_services whirlbump)
endif()
