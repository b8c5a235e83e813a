# The environment every test starts in, whatever the caller's holds. A desktop user's
# SDL_VIDEODRIVER (wayland, say) or SDL_AUDIODRIVER would otherwise reach the game under test:
# a test that wants a window gets the X server it starts, a headless run silent sound, and a test
# that needs another driver names it on its own command line.
set(WB_TEST_ENV_UNSET SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER SDL_AUDIO_DEVICE_NAME)
set(WB_TEST_ENV_SET SDL_AUDIODRIVER=dummy)

# Arguments for `cmake -E env` that give a test program this environment.
set(WB_TEST_ENV_ARGS "")
foreach(v ${WB_TEST_ENV_UNSET})
  list(APPEND WB_TEST_ENV_ARGS "--unset=${v}")
endforeach()
list(APPEND WB_TEST_ENV_ARGS ${WB_TEST_ENV_SET})

# Gives every test declared with add_test in the calling folder this environment. Call it at the
# end of the folder's CMakeLists, after the last add_test.
function(wb_clean_test_environment)
  set(mods "")
  foreach(v ${WB_TEST_ENV_UNSET})
    list(APPEND mods "${v}=unset:")
  endforeach()
  foreach(kv ${WB_TEST_ENV_SET})
    string(REPLACE "=" "=set:" kv "${kv}")
    list(APPEND mods "${kv}")
  endforeach()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t ${tests})
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${mods})
  endforeach()
endfunction()
