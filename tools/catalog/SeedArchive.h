#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes a zip archive entry by entry (deflated files, stored folder entries), in the order the
// entries are added. The archive is written beside its final name and renamed over it by
// finish(), so a failed run never leaves a half-written archive behind.
class SeedArchive {
public:
    explicit SeedArchive(std::filesystem::path out);
    ~SeedArchive();
    SeedArchive(const SeedArchive&) = delete;
    SeedArchive& operator=(const SeedArchive&) = delete;

    bool open();
    bool addFolder(const std::string& name);  // name ends with '/'
    bool addFile(const std::string& name, const std::filesystem::path& source);
    bool finish();

    const std::string& error() const { return _error; }

private:
    bool _fail(const std::string& message);

    std::filesystem::path _out;
    std::filesystem::path _partial;
    void* _zip = nullptr;
    std::string _error;
};
