# The input mapper's tests make SDL's events.
target_link_libraries(${target} PRIVATE hs_sdl)
