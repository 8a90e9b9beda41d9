# The set-ups over the generated art that the tests and the benchmarks share.
target_link_libraries(${target} PRIVATE game_testing)
# The dialogs are tested on the generated art, with the seed catalog's promotion pictures.
if(TARGET assets)
  add_dependencies(${target} assets)
endif()
