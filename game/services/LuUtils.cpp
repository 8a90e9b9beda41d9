/*
 * Turns JSON text into RapidJSON documents and engine values, and writes files by replacing them
 * whole. parseJson feeds the reader's events through a handler that counts nesting;
 * getValueMapFromJsonFile builds on it and on _toValue, which keeps the same depth limit.
 * saveJsonToFile and copyFile collect their bytes in memory first and both end in _replaceFile.
 * The path and time helpers stand alone.
 */
#include "game/services/LuUtils.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Builds the document from the reader's events, refusing to go deeper than the limit.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : _document(document) {}

    // A false return from an event stops the reader with an error, so a refused number or level
    // fails the whole parse.
    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t u) { return _document.Uint64(u); }
    // JSON has no infinities; a number too large for a double is malformed rather than one
    // that could never be written back.
    bool Double(double d) { return std::isfinite(d) && _document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return _document.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return _document.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return _document.Key(s, n, copy); }
    bool StartObject() { return _enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        // Closing a level gives it back, so only nesting counts: [[], []] reaches depth 2, not 3.
        --_depth;
        return _document.EndObject(n);
    }
    bool StartArray() { return _enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --_depth;
        return _document.EndArray(n);
    }

private:
    // With the limit at 64, the 64th open level passes and the 65th is refused.
    bool _enter() { return ++_depth <= LuUtils::kMaxJsonDepth; }

    rapidjson::Document& _document;
    int _depth = 0;
};

// depth is the number of containers around v, 0 at the root, so containers at depths 0 to 63 are
// converted, as many levels as the parser admits. A JSON null falls through to the empty value at
// the end.
engine::Value _toValue(const rapidjson::Value& v, int depth) {
    if (v.IsBool())
        return engine::Value(v.GetBool());
    // Tested before IsNumber, which is true for doubles as well and would send 1.5 into the
    // integer branch.
    if (v.IsDouble())
        return engine::Value(v.GetDouble());
    if (v.IsNumber()) {
        // The low 32 bits, as a two's-complement integer.
        uint64_t bits = v.IsUint64() ? v.GetUint64() : static_cast<uint64_t>(v.GetInt64());
        // 4294967295 becomes -1 and 4294967296 becomes 0.
        return engine::Value(static_cast<int32_t>(static_cast<uint32_t>(bits)));
    }
    if (v.IsString())
        return engine::Value(std::string(v.GetString()));  // an embedded NUL ends the text
    if ((v.IsObject() || v.IsArray()) && depth >= LuUtils::kMaxJsonDepth) {
        engine::logAt(engine::LogLevel::WARNING, "LuUtils",
                      "JSON nested deeper than %d levels: the rest is dropped",
                      LuUtils::kMaxJsonDepth);
        return {};
    }
    if (v.IsObject()) {
        engine::ValueMap map;
        for (const auto& member : v.GetObject())
            map.emplace(member.name.GetString(), _toValue(member.value, depth + 1));
        return engine::Value(std::move(map));
    }
    if (v.IsArray()) {
        engine::ValueVector list;
        list.reserve(v.Size());
        for (const auto& element : v.GetArray())
            list.push_back(_toValue(element, depth + 1));
        return engine::Value(std::move(list));
    }
    return {};
}

// Writes the bytes to a fresh file and flushes it to disk; 0, or the errno of the failure.
int _writeSynced(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        // write may take fewer bytes than offered: if it takes 4096 of 10000, the next round
        // offers the remaining 5904.
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0)
            return errno;
        done += static_cast<size_t>(n);
    }
    // Flushed before the caller renames the file, so that the final name does not come to stand
    // for data still missing from the disk.
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A temporary file beside the target, renamed over it once complete: a crash leaves the old
// file or the new one, never a part of either. False with the reason when it cannot be written.
bool _replaceFile(const std::string& path, const char* data, size_t size, std::string* failure) {
    // mkstemp fills in the X's in place, so this string then holds the real name for the rename or
    // the removal. Being in the target's folder keeps the rename within one file system.
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        ::fchmod(fd, 0644);
        error = _writeSynced(fd, data, size);
        // Closing can report a failed write too. The first error is kept, since later calls may
        // overwrite errno.
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
            error = errno;
        if (error != 0)
            std::remove(temporary.c_str());
    }
    if (error != 0 && failure)
        *failure = std::strerror(error);
    return error == 0;
}

}  // namespace

bool LuUtils::parseJson(const std::string& text, rapidjson::Document& document) {
    document.SetNull();
    rapidjson::ParseResult result;
    auto generate = [&](rapidjson::Document& target) {
        DepthLimitedHandler handler(target);
        rapidjson::StringStream stream(text.c_str());
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        return !result.IsError();
    };
    // Populate runs the lambda and takes over the finished root only when it returns true. It
    // returns the document, not the outcome, which is why the lambda leaves its result outside.
    document.Populate(generate);
    if (result.IsError()) {
        document.SetNull();
        return false;
    }
    return true;
}

engine::Value LuUtils::parseJsonValue(rapidjson::Value& value) {
    return _toValue(value, 0);
}

engine::ValueMap LuUtils::getValueMapFromJsonFile(const std::string& path) {
    rapidjson::Document document;
    if (!parseJson(engine::Files::getInstance()->getStringFromFile(path), document) ||
        !document.IsObject())
        return {};
    return parseJsonValue(document).asValueMap();
}

bool LuUtils::saveJsonToFile(const rapidjson::Document& document, const std::string& path,
                             std::string* failure) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The writer refuses NaN and infinities. The text goes to memory first, so a refusal here
    // leaves the file on disk untouched.
    if (!document.Accept(writer)) {
        if (failure)
            *failure = "the document holds a value JSON cannot hold";
        return false;
    }
    return _replaceFile(path, buffer.GetString(), buffer.GetSize(), failure);
}

bool LuUtils::copyFile(const std::string& src, const std::string& dst, std::string* failure) {
    const std::string found = engine::Files::getInstance()->fullPathForFilename(src);
    std::ifstream in(found, std::ios::binary);
    if (found.empty() || !in) {
        if (failure)
            *failure = "cannot read " + src;
        return false;
    }
    // The whole source is in memory before dst is replaced, so copying a file onto itself keeps
    // its content.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (failure)
            *failure = "cannot read " + src;
        return false;
    }
    return _replaceFile(dst, bytes.data(), bytes.size(), failure);
}

// Cuts at the last separator: "a/b/c.png" gives "a/b", and "a/b/" gives "a/b" as well, which
// decompress uses for folder entries. A path without a separator comes back unchanged.
std::string LuUtils::basename(const std::string& path) const {
    size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(0, p);
}

bool LuUtils::hasParentComponent(std::string_view path) {
    // Takes one component per round: "a/../b" yields "a", then ".." and stops, while "a..b" is a
    // single component and passes. After the last one, start is size + 1, which ends the loop.
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

int64_t LuUtils::getCurrentTimestamp() {
    return engine::Clock::get().wallTime().seconds;
}
