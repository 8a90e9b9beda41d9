// Zip extraction, entry by entry through one fixed buffer.
#include "game/services/LuUtils.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/storage/Files.h"

#include <unzip.h>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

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

// Copies the open entry into the file; 0 on success, else minizip's negative code.
int _copyEntry(unzFile zip, std::FILE* out, char* buffer, bool& writeFailed) {
    for (;;) {
        int count = unzReadCurrentFile(zip, buffer, kCopyBufferSize);
        if (count <= 0)
            return count;
        if (std::fwrite(buffer, 1, static_cast<size_t>(count), out) != static_cast<size_t>(count)) {
            writeFailed = true;
            return 0;
        }
    }
}

}  // namespace

bool LuUtils::decompress(const std::string& zipPath, const std::string& root) {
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

    char buffer[kCopyBufferSize];
    for (ZPOS64_T i = 1; i <= global.number_entry; ++i) {
        unz_file_info64 info;
        char name[kNameBufferSize] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            engine::log("LuUtils : can not read compressed file info\n");
            unzClose(zip);
            return false;
        }
        std::string_view shown(name, strnlen(name, sizeof name));  // not terminated when too long
        if (const char* reason = _unsafeNameReason(shown, info.size_filename)) {
            engine::log("LuUtils : refused entry %.*s of %s: %s\n",
                        static_cast<int>(std::min<size_t>(shown.size(), 120)), shown.data(),
                        zipPath.c_str(), reason);
            unzClose(zip);
            return false;
        }
        const std::string target = destination + name;
        const size_t nameLength = std::strlen(name);

        if (nameLength > 0 && name[nameLength - 1] == '/') {
            if (!engine::Files::getInstance()->createDirectory(basename(target))) {
                engine::log("LuUtils : can not create directory %s\n", target.c_str());
                unzClose(zip);
                return false;
            }
        } else {
            if (unzOpenCurrentFile(zip) != UNZ_OK) {
                engine::log("LuUtils : can not extract file %s\n", name);
                unzClose(zip);
                return false;
            }
            // A new file in place of the old one: writing through a link that stands there
            // could land outside the root, and rewriting a truncated file forces an early
            // flush on some file systems.
            ::unlink(target.c_str());
            std::FILE* out = std::fopen(target.c_str(), "wb");
            if (!out) {
                engine::log("LuUtils : can not create decompress destination file %s\n",
                            target.c_str());
                unzCloseCurrentFile(zip);
                unzClose(zip);
                return false;
            }
            bool writeFailed = false;
            int code = _copyEntry(zip, out, buffer, writeFailed);
            writeFailed = (std::fclose(out) != 0) || writeFailed;
            // A damaged entry shows either as a negative read or, when only its check value is
            // wrong, as an error from closing it.
            int closeCode = unzCloseCurrentFile(zip);
            if (code == 0 && !writeFailed && closeCode != UNZ_OK)
                code = closeCode;
            if (code < 0) {
                engine::log("LuUtils : can not read zip file %s, error code is %d\n", name, code);
                unzClose(zip);
                return false;
            }
            if (writeFailed) {
                engine::log("LuUtils : can not write decompress destination file %s\n",
                            target.c_str());
                unzClose(zip);
                return false;
            }
        }

        if (i < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) {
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
    // The worker keeps this object alive even if the instance is destroyed meanwhile, and finds
    // the director that exists by now (it is never created off the main thread).
    // The scheduler expects the result, so that a headless frame waits for it.
    const engine::Scheduler::Ticket ticket =
        engine::Director::getInstance()->getScheduler()->expectTask();
    engine::Ptr<LuUtils> self(this);
    std::thread([self, zipPath, root, ticket, callback = std::move(callback)]() mutable {
        self->_decompress(std::move(zipPath), std::move(root), ticket, std::move(callback));
    }).detach();
}

void LuUtils::_decompress(std::string zipPath, std::string root, uint64_t ticket,
                          std::function<void(bool)> callback) {
    bool ok = decompress(zipPath, root);
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        ticket, [callback = std::move(callback), ok]() {
            if (callback)
                callback(ok);
        });
}
