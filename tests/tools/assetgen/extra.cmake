# These tests read the generated resources, so the build makes them first.
add_dependencies(${target} assets)
target_link_libraries(${target} PRIVATE pugixml::pugixml PkgConfig::MINIZIP RapidJSON::RapidJSON)
