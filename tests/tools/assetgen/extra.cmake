# These tests read the generated resources, so the build makes them first.
add_dependencies(${target} assets)
target_link_libraries(${target} PRIVATE pugixml::pugixml PkgConfig::MINIZIP RapidJSON::RapidJSON)
# The pictures decode as the game decodes them; their places come from the level tables.
target_link_libraries(${target} PRIVATE engine_sdl engine_testing game_level_tables)
# The scene report is the generator's own measure of the art it makes.
target_compile_definitions(${target} PRIVATE HS_ASSETGEN="$<TARGET_FILE:assetgen>")
