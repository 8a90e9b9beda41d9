#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

// Checks a catalog folder laid out as the server's "/data/android/" tree: "manifest.js",
// "manifest-version.js" and "manifest/<profile>/<id>-icon.webp" / "-feature.webp". Every fault
// found is kept as one line naming the file and the entry; the check goes on after a fault so
// that the maker sees them all at once.
class CatalogCheck {
public:
    static const std::vector<std::string>& profiles();  // "2k", "1080p", "720p", "480p"

    explicit CatalogCheck(std::filesystem::path dir);

    // The catalog's own rules; loads it for the other checks. False when any fault was found.
    bool checkCatalog();
    // Both pictures of every game in one profile folder (needs checkCatalog first).
    bool checkProfile(const std::string& profile);
    // The picture tree: known profile folders only, at least one, each one complete.
    bool checkPictures();
    // The version file announces the catalog's own version.
    bool checkVersionFile();
    // All of the above.
    bool checkAll();

    const std::vector<std::string>& faults() const { return _faults; }
    const std::vector<std::string>& warnings() const { return _warnings; }
    const rapidjson::Document& catalog() const { return _catalog; }
    const std::vector<std::string>& gameIds() const { return _gameIds; }
    const std::filesystem::path& dir() const { return _dir; }

    // Reads and parses a JSON file of the tree; a fault names it when it cannot.
    bool readJson(const std::string& name, rapidjson::Document& doc);

private:
    void _fault(const std::string& where, const std::string& message);
    void _checkGame(const std::string& id, const rapidjson::Value& entry);
    void _checkPicture(const std::filesystem::path& file, const std::string& where);

    std::filesystem::path _dir;
    rapidjson::Document _catalog;
    bool _catalogLoaded = false;
    std::vector<std::string> _gameIds;
    std::vector<std::string> _faults;
    std::vector<std::string> _warnings;
};
