# The game binary these benchmarks run, and their scripts.
target_compile_definitions(bench_window PRIVATE WB_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                                WB_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}")
if(TARGET whirlbump)
  add_dependencies(bench_window whirlbump)
endif()
