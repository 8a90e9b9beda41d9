# The screens' table is tried on the generated art, with the set-ups the tests share.
target_link_libraries(${target} PRIVATE game_testing)
# The tests write real pictures (PNG, WebP, JPEG) into temporary resource roots.
target_link_libraries(${target} PRIVATE PkgConfig::WEBP)
# The start-up test runs the desktop program on the generated art.
if(TARGET hollowseek)
  add_dependencies(${target} hollowseek)
  target_compile_definitions(${target} PRIVATE HOLLOWSEEK_BINARY="$<TARGET_FILE:hollowseek>")
endif()
if(TARGET assets)
  add_dependencies(${target} assets)
endif()
