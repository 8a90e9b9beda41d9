#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// File utilities: the resource root and search paths through which relative names resolve, and
// the writable directory. Main thread, except where a member says otherwise.
class Files {
public:
    static Files* getInstance();

    // Resource root: relative search paths resolve against it. Default: the working directory.
    void setResourceRoot(const std::string& dir);

    // Search paths, in order. A relative entry is under the resource root. The root itself is
    // always searched last.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(const std::vector<std::string>& paths);

    // Writable directory: always ends with a separator; created (with parents) on first use.
    // Default: $XDG_DATA_HOME/hollowseek/, else ~/.local/share/hollowseek/.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath();

    // Absolute path of a name through the search paths; an absolute name is returned as it is.
    // Empty when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;  // a regular file, through the search paths
    bool isDirectoryExist(const std::string& name) const;  // a folder, through the search paths

    // Thread-safe: used by extraction workers.
    bool createDirectory(const std::string& path);  // with parents; true when it exists afterwards
    std::string getStringFromFile(const std::string& name) const;         // empty when unreadable
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;  // empty when unreadable
    // The first `bytes` bytes (the whole of a shorter file); empty when unreadable.
    std::vector<uint8_t> getFileHead(const std::string& name, size_t bytes) const;
};

}  // namespace engine
