# The scripted run starts the game binary: build it first and give it time.
add_dependencies(test_seats_and_match whirlbump)
