# Whole LAN matches between three headless devices in network namespaces (skipped without root),
# and a bounded libFuzzer run when the fuzz build exists.
if(TARGET whirlbump)
  foreach(loss 0 10)
    add_test(NAME lan_netns_match_loss${loss}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/netns-match $<TARGET_FILE:whirlbump> --loss ${loss} --timeout 60)
    set_tests_properties(lan_netns_match_loss${loss} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
  endforeach()
  # Real networks and hostile neighbours, each run in namespaces of its own, so they share the
  # machine with the rest of the tests: a device is a light process (a run takes about a third
  # of a core), so each counts as one processor for ctest, except the flood, whose bystander
  # takes about half a core more for its 20 s.
  set(wb_troubles
      "outage_client_300ms\;--outage\;client:1000:300"
      "stopped_client_3s\;--stop\;2:800:3000"
      "host_killed\;--kill-host\;1000\;--set\;lan.peerTimeoutMs=3000"
      "join_race\;--join-race"
      "spoofed_host\;--spoof\;2"
      "gap_flood_20s\;--flood\;20\;--rss-limit\;60")
  foreach(t ${wb_troubles})
    list(GET t 0 name)
    list(SUBLIST t 1 -1 opts)
    add_test(NAME lan_netns_${name}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/netns-match $<TARGET_FILE:whirlbump> --timeout 70 ${opts})
    set(cores 1)
    if(name MATCHES "flood")
      set(cores 2)
    endif()
    set_tests_properties(lan_netns_${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 150 PROCESSORS ${cores})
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
