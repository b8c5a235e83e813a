# The screens reach the match, the LAN client and the services, which reach back into the
# screens: a chain longer than two rounds of the library cycle, so let the linker repeat it more.
set_property(TARGET wb_ui PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
# The scripted runs start the game binary: build it first.
add_dependencies(test_ui_b whirlbump)
