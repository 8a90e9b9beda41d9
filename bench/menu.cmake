# The menu benchmarks draw the generated art.
add_dependencies(${target} assets)
