# The scripted demo test runs the game binary: build it first.
add_dependencies(test_render whirlbump)
