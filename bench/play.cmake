# The play benchmarks draw the generated art.
add_dependencies(${target} assets)
