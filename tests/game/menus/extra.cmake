# The tests write real pictures (PNG, WebP, JPEG) into temporary resource roots.
target_link_libraries(${target} PRIVATE PkgConfig::WEBP)
# The home screens' tests run on the generated art.
if(TARGET assets)
  add_dependencies(${target} assets)
endif()
