# Pixel tests encode WebP fixtures.
target_link_libraries(${target} PRIVATE PkgConfig::WEBP)
