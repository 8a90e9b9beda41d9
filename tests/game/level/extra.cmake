# The tables are checked against the picture sizes the placement was made for.
target_link_libraries(${target} PRIVATE leveldesign)
