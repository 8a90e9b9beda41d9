target_link_libraries(${target} PRIVATE engine_automation RapidJSON::RapidJSON)
