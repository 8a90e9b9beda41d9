# The tests write real pictures (PNG, WebP, JPEG) into temporary resource roots.
target_link_libraries(${target} PRIVATE PkgConfig::WEBP)
