# The set-ups over the generated art that the tests and the benchmarks share.
target_link_libraries(${target} PRIVATE game_testing)
# The more-games tests run a real HTTP server in-process and build seed archives with the
# catalog tool's writer.
target_link_libraries(${target} PRIVATE catalog_tool PkgConfig::HTTPLIB)
add_dependencies(${target} assets)
