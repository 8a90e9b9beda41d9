// Zip extraction, entry by entry through one fixed buffer.
#include "game/services/LuUtils.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/storage/Files.h"

#include <unzip.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr size_t kNameBufferSize = 512;
constexpr size_t kCopyBufferSize = 8192;

// Why an entry name could place a file outside the destination; null when it is safe.
const char* _unsafeNameReason(std::string_view name, size_t declaredLength) {
    if (declaredLength >= kNameBufferSize)
        return "its name is 512 bytes or longer";
    if (name.size() != declaredLength)
        return "its name holds a NUL byte";
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return "its name is absolute";
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return "its name starts with a drive";
    if (LuUtils::hasParentComponent(name))
        return "its name has a \"..\" component";
    return nullptr;
}

// minizip cannot open an archive that is only its end record (it never looks at offset 0), but
// such an archive is valid and simply has nothing to extract.
bool _isEmptyArchive(const std::string& zipPath) {
    struct stat status;
    if (::stat(zipPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;  // a pipe or a device is no archive, and reading it could block
    std::FILE* in = std::fopen(zipPath.c_str(), "rb");
    if (!in)
        return false;
    unsigned char end[22];
    bool whole = std::fread(end, 1, sizeof end, in) == sizeof end;
    long size = (std::fseek(in, 0, SEEK_END) == 0) ? std::ftell(in) : -1;
    std::fclose(in);
    auto field = [&](int at) { return end[at] | (end[at + 1] << 8); };
    return whole && std::memcmp(end, "PK\5\6", 4) == 0 && field(8) == 0 && field(10) == 0 &&
           size == 22 + field(20);
}

// Copies the open entry into the file; 0 on success, else minizip's negative code. A failed
// write leaves its errno in writeError.
int _copyEntry(unzFile zip, std::FILE* out, char* buffer, int& writeError) {
    for (;;) {
        int count = unzReadCurrentFile(zip, buffer, kCopyBufferSize);
        if (count <= 0)
            return count;
        if (std::fwrite(buffer, 1, static_cast<size_t>(count), out) != static_cast<size_t>(count)) {
            writeError = errno != 0 ? errno : EIO;
            return 0;
        }
    }
}

// One entry as the archive's directory lists it.
struct Entry {
    std::string name;
    bool folder;
};

// Reads the whole directory before anything is written: every name must stay inside the root,
// and no entry nor the whole may unpack beyond the caps. False (logged) at the first entry that
// fails; on success the archive stands at its first entry again.
bool _listEntries(unzFile zip, const std::string& zipPath, ZPOS64_T count,
                  std::vector<Entry>& entries) {
    uint64_t total = 0;
    for (ZPOS64_T i = 1; i <= count; ++i) {
        unz_file_info64 info;
        char name[kNameBufferSize] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            engine::log("LuUtils : can not read compressed file info\n");
            return false;
        }
        std::string_view shown(name, strnlen(name, sizeof name));  // not terminated when too long
        const char* reason = _unsafeNameReason(shown, info.size_filename);
        total += info.uncompressed_size;
        if (!reason && info.uncompressed_size > LuUtils::kMaxEntryBytes)
            reason = "it unpacks to more than the cap of one entry";
        if (!reason && total > LuUtils::kMaxArchiveBytes)
            reason = "the archive unpacks to more than the cap of a whole archive";
        if (reason) {
            engine::log("LuUtils : refused entry %.*s of %s: %s\n",
                        static_cast<int>(std::min<size_t>(shown.size(), 120)), shown.data(),
                        zipPath.c_str(), reason);
            return false;
        }
        entries.push_back({std::string(shown), !shown.empty() && shown.back() == '/'});
        if (i < count && unzGoToNextFile(zip) != UNZ_OK) {
            engine::log("LuUtils : can not read next file for decompressing\n");
            return false;
        }
    }
    if (count > 0 && unzGoToFirstFile(zip) != UNZ_OK) {
        engine::log("LuUtils : can not read compressed file info\n");
        return false;
    }
    return true;
}

// Writes the open entry to `target`; false (logged) when it cannot.
bool _writeEntry(unzFile zip, const std::string& name, const std::string& target, char* buffer) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        engine::log("LuUtils : can not extract file %s\n", name.c_str());
        return false;
    }
    // A new file in place of the old one: writing through a link that stands there could land
    // outside the root, and rewriting a truncated file forces an early flush on some file
    // systems.
    ::unlink(target.c_str());
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
        engine::log("LuUtils : can not create decompress destination file %s: %s\n", target.c_str(),
                    std::strerror(errno));
        unzCloseCurrentFile(zip);
        return false;
    }
    int writeError = 0;
    int code = _copyEntry(zip, out, buffer, writeError);
    if (std::fclose(out) != 0 && writeError == 0)
        writeError = errno;
    // A damaged entry shows either as a negative read or, when only its check value is wrong,
    // as an error from closing it.
    int closeCode = unzCloseCurrentFile(zip);
    if (code == 0 && writeError == 0 && closeCode != UNZ_OK)
        code = closeCode;
    if (code < 0) {
        engine::log("LuUtils : can not read zip file %s, error code is %d\n", name.c_str(), code);
        return false;
    }
    if (writeError != 0) {
        engine::log("LuUtils : can not write decompress destination file %s: %s\n", target.c_str(),
                    std::strerror(writeError));
        return false;
    }
    return true;
}

}  // namespace

bool LuUtils::decompress(const std::string& zipPath, const std::string& root,
                         std::vector<std::string>* written) {
    engine::log("unzip file: %s, path: %s", zipPath.c_str(), root.c_str());
    std::string destination = root;
    if (destination.empty()) {
        size_t p = zipPath.find_last_of("/\\");
        if (p == std::string::npos) {
            engine::log("LuUtils : no root path specified for zip file %s\n", zipPath.c_str());
            return false;
        }
        destination = zipPath.substr(0, p + 1);
    }

    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip && _isEmptyArchive(zipPath))
        return true;
    if (!zip) {
        engine::log("LuUtils : can not open downloaded zip file %s\n", zipPath.c_str());
        return false;
    }
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        engine::log("LuUtils : can not read file global info of %s\n", zipPath.c_str());
        unzClose(zip);
        return false;
    }
    if (global.number_entry > kMaxEntries) {
        engine::log(
            "LuUtils : refused %s: it holds %llu entries, more than the %llu an archive "
            "may hold\n",
            zipPath.c_str(), static_cast<unsigned long long>(global.number_entry),
            static_cast<unsigned long long>(kMaxEntries));
        unzClose(zip);
        return false;
    }
    std::vector<Entry> entries;
    if (!_listEntries(zip, zipPath, global.number_entry, entries)) {
        unzClose(zip);
        return false;
    }

    char buffer[kCopyBufferSize];
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const std::string target = destination + entry.name;
        // A file entry's folder may come without an entry of its own: it is made here.
        if (entry.folder || entry.name.find('/') != std::string::npos) {
            if (!engine::Files::getInstance()->createDirectory(basename(target))) {
                engine::log("LuUtils : can not create directory %s\n", target.c_str());
                unzClose(zip);
                return false;
            }
        }
        if (!entry.folder && !_writeEntry(zip, entry.name, target, buffer)) {
            unzClose(zip);
            return false;
        }
        if (written)
            written->push_back(entry.name);
        if (i + 1 < entries.size() && unzGoToNextFile(zip) != UNZ_OK) {
            engine::log("LuUtils : can not read next file for decompressing\n");
            unzClose(zip);
            return false;
        }
    }
    unzClose(zip);
    return true;
}

void LuUtils::decompressAsync(const std::string& zipPath, const std::string& root,
                              std::function<void(bool)> callback) {
    // The worker keeps this object alive even if the instance is destroyed meanwhile. What it
    // needs of the engine is taken here, on the main thread: the scheduler's port, through
    // which a result for a director that has gone meanwhile is dropped. The scheduler expects
    // the result, so that a headless frame waits for it.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const engine::Scheduler::Ticket ticket = scheduler->expectTask();
    engine::Ptr<LuUtils> self(this);
    std::thread([self, zipPath, root, port = scheduler->getPort(), ticket,
                 callback = std::move(callback)]() mutable {
        self->_decompress(std::move(zipPath), std::move(root), *port, ticket, std::move(callback));
    }).detach();
}

void LuUtils::_decompress(std::string zipPath, std::string root, engine::Scheduler::Port& port,
                          uint64_t ticket, std::function<void(bool)> callback) {
    bool ok = decompress(zipPath, root);
    const bool handed =
        port.performFunctionInMainThread(ticket, [callback = std::move(callback), ok]() {
            if (callback)
                callback(ok);
        });
    if (!handed)
        engine::log("LuUtils : the engine ended while %s was extracted; its result is dropped\n",
                    zipPath.c_str());
}
