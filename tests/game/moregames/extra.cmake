# The more-games tests run a real HTTP server in-process and build seed archives with the
# catalog tool's writer.
target_link_libraries(${target} PRIVATE catalog_tool PkgConfig::HTTPLIB)
add_dependencies(${target} assets)
