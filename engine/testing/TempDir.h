#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace engine {

// A fresh folder for one test or benchmark, removed with everything in it afterwards. Made with
// mkdtemp, so two processes never share one.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "hs-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // Thrown, the test fails: no test may write beside a folder that was never made.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        _root = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& root() const { return _root; }
    // The folder itself ends with a separator, like the roots the extraction takes.
    std::string path(const std::string& rel = "") const { return _root.string() + "/" + rel; }

    static void write(const std::filesystem::path& file, const std::string& content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path _root;
};

}  // namespace engine
