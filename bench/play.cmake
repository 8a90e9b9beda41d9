# The play benchmarks draw the generated art, through the shared set-ups.
target_link_libraries(${target} PRIVATE game_testing)
