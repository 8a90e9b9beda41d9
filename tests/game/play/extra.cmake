# The set-ups over the generated art that the tests and the benchmarks share.
target_link_libraries(${target} PRIVATE game_testing)
# The play tests run on the generated art.
if(TARGET assets)
  add_dependencies(${target} assets)
endif()
