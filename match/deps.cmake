# The simulation computes the same bits on every device: it keeps these flags on its own target,
# so a build that compiles match/ under other global flags (another architecture, a package) does.
target_compile_options(wb_match PRIVATE -ffp-contract=off -fno-fast-math)
