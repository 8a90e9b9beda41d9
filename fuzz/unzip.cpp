// Any bytes as an archive: extraction must neither crash nor write beside its root.
#include "engine/core/Log.h"
#include "engine/testing/TempDir.h"
#include "game/services/LuUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
fs::path _workDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    // Removed when the process ends, as a static.
    static const engine::TempDir work("hs-fuzz-unzip");
    _workDir = work.root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path zip = _workDir / "in.zip";
    const fs::path root = _workDir / "root";
    {
        std::ofstream out(zip, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::create_directories(root);
    LuUtils::getInstance()->decompress(zip.string(), root.string() + "/");
    for (const auto& entry : fs::directory_iterator(_workDir)) {
        if (entry.path() != zip && entry.path() != root)
            __builtin_trap();  // something was written beside the root
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
