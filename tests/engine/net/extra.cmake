# The downloader's tests run a real HTTP server in-process.
target_link_libraries(${target} PRIVATE PkgConfig::HTTPLIB)
