# The game binary these benchmarks run, and their scripts.
target_compile_definitions(bench_window PRIVATE WB_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                                WB_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}")
if(TARGET whirlbump)
  add_dependencies(bench_window whirlbump)
endif()
# A few seconds of each, in the tests: the benchmarks still reach their screens, press through
# the X server and print their figures (the figures themselves are read by hand, never checked).
if(WB_TESTS AND TARGET whirlbump)
  foreach(b FramePacing KeyToThrust)
    # The renderer a player's machine gets; the forced OpenGL variants are run by hand.
    add_test(NAME bench_window_${b}_runs COMMAND bench_window --benchmark_filter=BM_${b}/auto)
    set_tests_properties(bench_window_${b}_runs PROPERTIES
      ENVIRONMENT "WB_WINDOW_BENCH_SECONDS=4;SDL_AUDIODRIVER=dummy"
      PASS_REGULAR_EXPRESSION "p99_ms="
      FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
      SKIP_REGULAR_EXPRESSION "no Xvfb"
      TIMEOUT 240
      # The window's software OpenGL draws on threads: two cores, and started early (seconds on two).
      PROCESSORS 2 COST 18)
  endforeach()
endif()
