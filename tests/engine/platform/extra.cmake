# The desktop's "NativeUtils" over XDG application entries.
target_link_libraries(${target} PRIVATE engine_xdg)
