/*
 * Turns relative names into paths by trying each search directory and then the root, reads files
 * whole or in part, and chooses and creates the writable directory. The paths live in one shared
 * state: lookups lock it shared, while setters lock it exclusively and replace what depends on the
 * new value. File contents are read after the lookup has released the lock, from its own copy of
 * the path.
 */
#include "engine/storage/Files.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <shared_mutex>

namespace fs = std::filesystem;

namespace engine {

namespace {

// An empty directory stays empty, since adding a separator would turn it into the filesystem root.
std::string _withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Resolves "." and ".." by text alone, so the directory need not exist: under /game, "a/../b"
// becomes "/game/b/" and an empty name "/game/". If the working directory cannot be read, the name
// is used as given.
std::string _absoluteDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = dir.empty() ? fs::current_path(ec) : fs::absolute(dir, ec);
    if (ec)
        p = dir;
    return _withSeparator(p.lexically_normal().string());
}

// $XDG_DATA_HOME/hollowseek/ (a relative XDG_DATA_HOME is ignored, as the XDG rules say), else
// ~/.local/share/hollowseek/, else a folder in the working directory: never a temporary folder,
// where the player's progress would not outlive a restart.
std::string _defaultWritablePath() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return _withSeparator(dataHome) + "hollowseek/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return _withSeparator(home) + ".local/share/hollowseek/";
    return _withSeparator(fs::current_path().string()) + "hollowseek-data/";
}

bool _isAbsolute(const std::string& name) {
    return !name.empty() && name.front() == '/';
}

// An empty path, a file that cannot be opened and a file of no length all give an empty container,
// so callers cannot tell them apart.
template <typename Container>
Container _readWhole(const std::string& path) {
    Container out;
    if (path.empty())
        return out;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return out;
    // Stream buffer iterators copy every byte, whitespace included, which formatted reading would
    // skip.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        out.clear();
    return out;
}

// The state that worker threads read (through the thread-safe members) sits behind one lock.
struct FilesState {
    mutable std::shared_mutex mutex;
    std::string root = _absoluteDir("");
    std::vector<std::string> searchPaths;  // as given
    // Derived from root and searchPaths, so it must be rebuilt under the same lock whenever either
    // changes.
    std::vector<std::string> resolved;     // absolute, each ending with a separator
    std::string writablePath;              // empty until set or first asked for
    bool writableCreated = false;
};

// Built on the first call, which the language makes safe even when several threads arrive
// together.
FilesState& _state() {
    static FilesState state;
    return state;
}

// Called with the lock held for writing.
void _resolveSearchPaths(FilesState& s) {
    s.resolved.clear();
    // With the root "/game/", the entry "art" becomes "/game/art/"; an absolute entry only gains
    // its separator.
    for (const auto& p : s.searchPaths)
        s.resolved.push_back(_isAbsolute(p) ? _withSeparator(p) : _absoluteDir(s.root + p));
}

// In this and the next two tests the error code keeps a failed query from throwing; it counts as a
// no.
bool _exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}
bool _isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
bool _isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Finds the first candidate (search paths in order, then the root) that passes the test.
std::string _resolve(const std::string& name, bool (*test)(const fs::path&)) {
    // An empty name would otherwise make each candidate the search directory itself, which passes
    // the existence test.
    if (name.empty())
        return {};
    if (_isAbsolute(name))
        return test(name) ? name : std::string();
    auto& s = _state();
    // Held during the disk tests too, so the list cannot change in the middle of a search; a
    // setter waits until it ends.
    std::shared_lock lock(s.mutex);
    for (const auto& dir : s.resolved) {
        std::string candidate = dir + name;
        if (test(candidate))
            return candidate;
    }
    std::string candidate = s.root + name;
    return test(candidate) ? candidate : std::string();
}

}  // namespace

Files* Files::getInstance() {
    static Files instance;
    return &instance;
}

void Files::setResourceRoot(const std::string& dir) {
    auto& s = _state();
    std::unique_lock lock(s.mutex);
    s.root = _absoluteDir(dir);
    // Must follow the new root, because relative entries are joined to it.
    _resolveSearchPaths(s);
}

std::vector<std::string> Files::getSearchPaths() const {
    auto& s = _state();
    std::shared_lock lock(s.mutex);
    return s.searchPaths;
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    auto& s = _state();
    std::unique_lock lock(s.mutex);
    s.searchPaths = paths;
    _resolveSearchPaths(s);
}

void Files::setWritablePath(const std::string& dir) {
    auto& s = _state();
    std::unique_lock lock(s.mutex);
    // An empty name drops the choice, and the next getWritablePath() picks the default again.
    s.writablePath = dir.empty() ? std::string() : _absoluteDir(dir);
    s.writableCreated = false;
}

std::string Files::getWritablePath() {
    auto& s = _state();
    std::string path;
    {
        // Exclusive from the start, as the default may be filled in here. The block ends before
        // the directory is created, so lookups do not wait for that disk work.
        std::unique_lock lock(s.mutex);
        if (s.writablePath.empty())
            s.writablePath = _defaultWritablePath();
        if (s.writableCreated)
            return s.writablePath;
        path = s.writablePath;
    }
    if (createDirectory(path)) {
        std::unique_lock lock(s.mutex);
        // The path may have been replaced while the lock was released; the mark is set only if it
        // still names the directory just created.
        s.writableCreated = s.writablePath == path;
    } else {
        // The flag stays false, so the next call tries again; the path is returned all the same.
        logAt(LogLevel::ERROR, "Files", "cannot create the writable directory %s", path.c_str());
    }
    return path;
}

std::string Files::fullPathForFilename(const std::string& name) const {
    if (_isAbsolute(name))
        return name;
    // Accepts files and folders alike, whereas an absolute name is returned above without a look
    // at the disk.
    return _resolve(name, _exists);
}

bool Files::isFileExist(const std::string& name) const {
    return !_resolve(name, _isFile).empty();
}

bool Files::isDirectoryExist(const std::string& name) const {
    return !_resolve(name, _isDirectory).empty();
}

bool Files::createDirectory(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories() also returns false when the directory was already there, so the answer
    // comes from looking afterwards.
    return _isDirectory(path);
}

std::string Files::getStringFromFile(const std::string& name) const {
    return _readWhole<std::string>(_resolve(name, _isFile));
}

std::vector<uint8_t> Files::getDataFromFile(const std::string& name) const {
    return _readWhole<std::vector<uint8_t>>(_resolve(name, _isFile));
}

std::vector<uint8_t> Files::getFileHead(const std::string& name, size_t bytes) const {
    std::vector<uint8_t> head;
    const std::string path = _resolve(name, _isFile);
    if (path.empty())
        return head;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return head;
    head.resize(bytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(bytes));
    // A short file sets the end and fail flags but not bad, so it is no error: asking for 16 bytes
    // of a 3-byte file leaves 3.
    head.resize(in.bad() ? 0 : static_cast<size_t>(in.gcount()));
    return head;
}

}  // namespace engine
