target_link_libraries(${target} PRIVATE catalog_tool PkgConfig::MINIZIP PkgConfig::HTTPLIB)
target_link_libraries(${target} PRIVATE engine_testing)
