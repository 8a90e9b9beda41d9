# Pixel tests talk to SDL directly (video driver hints) and encode WebP fixtures.
target_link_libraries(${target} PRIVATE hs_sdl PkgConfig::WEBP)
