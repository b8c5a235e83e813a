# Devices in homes behind NAT routers on a public segment of network namespaces, meeting through
# the lobby by join code, with a relay, delay, jitter and loss: every pair of the table connects
# with agreeing digests, a cut-off home resumes, a router's new port and a stranger's forgeries
# change nothing. Needs root (skipped otherwise). About 20 s and one and a half cores.
if(TARGET whirlbump)
  add_test(NAME online_homes_pairs_outage_port_change_forgery
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/netns-homes $<TARGET_FILE:whirlbump> --timeout 150)
  set_tests_properties(online_homes_pairs_outage_port_change_forgery PROPERTIES
                       TIMEOUT 300 SKIP_RETURN_CODE 77 COST 20 PROCESSORS 2)
  add_dependencies(test_netpath whirlbump)
endif()
