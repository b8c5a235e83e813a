# Whole LAN matches between three headless devices in network namespaces (skipped without root),
# and a bounded libFuzzer run when the fuzz build exists.
if(TARGET whirlbump)
  foreach(loss 0 10)
    add_test(NAME lan_netns_match_loss${loss}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/netns-match $<TARGET_FILE:whirlbump> --loss ${loss} --timeout 60)
    set_tests_properties(lan_netns_match_loss${loss} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
  endforeach()
endif()
if(TARGET whirlbump)
  add_test(NAME lan_netns_replays_of_host_and_client
           COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/replay_lan.sh $<TARGET_FILE:whirlbump>
                   ${CMAKE_BINARY_DIR}/e2e/replay_lan)
  set_tests_properties(lan_netns_replays_of_host_and_client PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
endif()
add_test(NAME lan_fuzz_bounded COMMAND ${CMAKE_SOURCE_DIR}/scripts/lan-fuzz --seconds 10)
set_tests_properties(lan_fuzz_bounded PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
