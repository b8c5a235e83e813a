add_dependencies(test_world whirlbump)  # the picture test runs the game binary
