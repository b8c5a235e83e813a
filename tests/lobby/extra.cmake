# The lobby's tests start the server program itself.
add_dependencies(test_lobby whirlbump-lobby)
