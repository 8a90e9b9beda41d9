# The extraction of the game.
target_link_libraries(${target} PRIVATE game)
