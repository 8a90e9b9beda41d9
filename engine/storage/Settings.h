#pragma once

#include "engine/core/Value.h"

#include <memory>
#include <string>

namespace engine {

// The persistent key-value store, kept in an SQLite database ("settings.sqlite") in the writable
// directory. Every write is its own committed transaction. A database that cannot be read is
// moved aside (kept beside it under a ".corrupt-" name) and a fresh one started. Main thread only.
class Settings {
public:
    // The database's name in the writable directory; its journals and moved-aside copies are
    // named after it.
    static constexpr const char* kFileName = "settings.sqlite";

    static Settings* getInstance();  // opens (or creates) the store on first use

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);

    // Every entry, each as the kind it was written with (floats as doubles).
    ValueMap getAllEntries();

    // Closes the database and opens the one in the current writable directory (tests and the
    // harness call this after changing the writable path).
    void reopen();
    const std::string& getDatabasePath() const;  // ":memory:" when no file could be opened

    ~Settings();

private:
    Settings();
    class Database;
    std::unique_ptr<Database> _database;
};

}  // namespace engine
