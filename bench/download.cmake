# The download benchmark serves its files from an in-process HTTP server.
target_link_libraries(${target} PRIVATE PkgConfig::HTTPLIB)
