# The lobby's tests start the server program itself, and the game's headless devices.
add_dependencies(test_lobby whirlbump-lobby whirlbump)
add_test(NAME lobby_manual_page_names_every_option
         COMMAND ${CMAKE_SOURCE_DIR}/lobby/install/check-manual $<TARGET_FILE:whirlbump-lobby>
                 ${CMAKE_SOURCE_DIR}/lobby/install/whirlbump-lobby.8)
