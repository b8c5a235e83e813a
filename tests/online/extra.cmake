# Online matches between devices in network namespaces whose links run through wirefilter: real
# delay, jitter and loss; every device prints the same digest for every confirmed step, every
# replay verifies, and a device cut off for 5 s catches up within 1 s. Needs root (skipped
# otherwise). Each is one match played in real time: 20 to 60 s.
if(TARGET whirlbump)
  set(wb_netns_online ${CMAKE_SOURCE_DIR}/scripts/netns-online $<TARGET_FILE:whirlbump> --timeout 150)
  add_test(NAME online_netns_three_devices_50ms COMMAND ${wb_netns_online} --players 3 --rtt 50 --jitter 10 --loss 1)
  add_test(NAME online_netns_three_devices_150ms COMMAND ${wb_netns_online} --players 3 --rtt 150 --jitter 20 --loss 5)
  add_test(NAME online_netns_six_devices_100ms_outage
           COMMAND ${wb_netns_online} --players 6 --rtt 100 --jitter 20 --loss 3 --outage 3:3000:5000)
  set_tests_properties(online_netns_three_devices_50ms online_netns_three_devices_150ms
                       online_netns_six_devices_100ms_outage PROPERTIES
                       TIMEOUT 240 SKIP_RETURN_CODE 77 COST 40 PROCESSORS 2)
  add_dependencies(test_online whirlbump)
endif()
