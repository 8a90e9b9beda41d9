/*
 * Builds a zip archive through minizip under a temporary name and moves it into place at the end.
 * The order is open(), then addFolder() and addFile() in the order the entries should have, then
 * finish(). _zip is non-null only between a successful open() and finish(), and the add methods
 * need it. A method that fails returns false and leaves its reason in _error.
 */
#include "tools/catalog/SeedArchive.h"

#include <fstream>
#include <iterator>

#include <zip.h>

namespace fs = std::filesystem;

SeedArchive::SeedArchive(fs::path out) : _out(std::move(out)) {
    // += appends to the name itself, so "seed.zip" gives "seed.zip.partial" in the same folder and
    // the final rename stays within one directory.
    _partial = _out;
    _partial += ".partial";
}

SeedArchive::~SeedArchive() {
    // Still open here means finish() was never reached, so the unfinished file is closed and then
    // deleted.
    if (_zip != nullptr) {
        zipClose(static_cast<zipFile>(_zip), nullptr);
        std::error_code ec;
        fs::remove(_partial, ec);
    }
}

bool SeedArchive::_fail(const std::string& message) {
    _error = message;
    return false;
}

bool SeedArchive::open() {
    _zip = zipOpen64(_partial.c_str(), APPEND_STATUS_CREATE);
    return _zip != nullptr || _fail("cannot create " + _partial.string());
}

bool SeedArchive::addFolder(const std::string& name) {
    zip_fileinfo info = {};
    info.external_fa = 040755u << 16;  // a folder, for unzip tools that look at the mode
    if (zipOpenNewFileInZip64(static_cast<zipFile>(_zip), name.c_str(), &info, nullptr, 0, nullptr,
                              0, nullptr, 0, 0, 0) != ZIP_OK) {
        return _fail("cannot add folder entry " + name);
    }
    // A folder entry carries no data; opening and closing it is enough.
    return zipCloseFileInZip(static_cast<zipFile>(_zip)) == ZIP_OK ||
           _fail("cannot close folder entry " + name);
}

bool SeedArchive::addFile(const std::string& name, const fs::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return _fail("cannot read " + source.string());
    }
    const std::vector<char> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    zip_fileinfo info = {};
    info.external_fa = 0100644u << 16;
    auto* zip = static_cast<zipFile>(_zip);
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, data.size() >= 0xffffffffu) != ZIP_OK) {
        return _fail("cannot add entry " + name);
    }
    // An empty source skips the write but still gets its entry.
    const bool written =
        data.empty() ||
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    // Closed even after a failed write, so the entry is not left open in the archive.
    const bool closed = zipCloseFileInZip(zip) == ZIP_OK;
    return (written && closed) || _fail("cannot write entry " + name);
}

bool SeedArchive::finish() {
    const int closed = zipClose(static_cast<zipFile>(_zip), nullptr);
    // zipClose ends the handle's life, also on failure; clearing the pointer keeps the destructor
    // from closing it again.
    _zip = nullptr;
    std::error_code ec;
    if (closed != ZIP_OK) {
        fs::remove(_partial, ec);
        return _fail("cannot finish " + _partial.string());
    }
    fs::rename(_partial, _out, ec);
    if (ec) {
        fs::remove(_partial, ec);
        return _fail("cannot write " + _out.string());
    }
    return true;
}
