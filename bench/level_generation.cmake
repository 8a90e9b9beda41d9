# The level generation of the game.
target_link_libraries(${target} PRIVATE game)
