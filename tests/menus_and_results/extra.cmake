# The scripted runs start the game binary: build it first.
add_dependencies(test_menus_and_results whirlbump)
