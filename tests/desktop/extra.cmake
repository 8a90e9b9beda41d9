# The catalog update runs against the catalog tool's local server.
target_link_libraries(${target} PRIVATE hollowseek_shell catalog_tool)
if(TARGET hollowseek)
  add_dependencies(${target} hollowseek)
  target_compile_definitions(${target} PRIVATE HOLLOWSEEK_BINARY="$<TARGET_FILE:hollowseek>")
endif()
# A play is cleared by the automation helpers' search, scripts/hs_automation.py.
target_compile_definitions(${target} PRIVATE HS_PYTHON="${Python3_EXECUTABLE}")
if(TARGET catalog_tool)
  target_link_libraries(${target} PRIVATE catalog_tool)
endif()
# The window tests read the virtual screen and the window's place through Xlib.
find_package(X11 REQUIRED)
target_link_libraries(${target} PRIVATE X11::X11)
