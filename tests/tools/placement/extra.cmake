# The placement tool's own parts, compiled into the test as the tool compiles them.
target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tools/placement/LevelScenes.cpp"
                                 "${PROJECT_SOURCE_DIR}/tools/placement/ScenePlacer.cpp"
                                 "${PROJECT_SOURCE_DIR}/tools/placement/StartView.cpp"
                                 "${PROJECT_SOURCE_DIR}/tools/assetgen/ObjectArt.cpp"
                                 "${PROJECT_SOURCE_DIR}/tools/assetgen/ScenePlan.cpp")
target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
