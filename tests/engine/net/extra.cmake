# The downloader's tests run a real HTTP server in-process (DownloadCaseServer) and read the
# table of cases that the browser's tests share.
target_link_libraries(${target} PRIVATE PkgConfig::HTTPLIB RapidJSON::RapidJSON)
