target_link_libraries(${target} PRIVATE placement_core)
