#pragma once

#include <zip.h>

#include <string>
#include <vector>

// Writes small archives with minizip's own writer, entries in the order given.
struct ZipEntry {
    std::string name;  // a name ending with '/' is a folder entry
    std::string content;
    bool stored = false;  // uncompressed instead of deflated
};

inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& e : entries) {
        zip_fileinfo info = {};
        ok = ok && zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                         nullptr, e.stored ? 0 : Z_DEFLATED,
                                         e.stored ? 0 : Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        if (ok && !e.content.empty())
            ok = zipWriteInFileInZip(zip, e.content.data(),
                                     static_cast<unsigned>(e.content.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
