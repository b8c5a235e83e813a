# The scripted shop run starts the game binary: build it first.
add_dependencies(test_data whirlbump)
