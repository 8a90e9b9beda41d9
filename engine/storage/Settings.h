#pragma once

#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The persistent key-value store, kept in an SQLite database ("settings.sqlite") in the writable
// directory. Every write is its own committed transaction; `commit` saves several together. A
// database that cannot be read is moved aside (kept beside it under a ".corrupt-" name) and a
// fresh one started. Main thread only.
class Settings {
public:
    // The database's name in the writable directory; its journals and moved-aside copies are
    // named after it.
    static constexpr const char* kFileName = "settings.sqlite";

    // Writes that belong together, saved all or none: a disk that fills up between two of them
    // must not leave half of them on the device.
    class Changes {
    public:
        Changes& setBool(const std::string& key, bool value);
        Changes& setInteger(const std::string& key, int value);
        Changes& setFloat(const std::string& key, float value);
        Changes& setDouble(const std::string& key, double value);

        struct Entry {
            std::string key;
            int kind;           // how it was written: bool, integer, float or double
            long long integer;  // the value of a bool or an integer
            double number;      // the value of a float or a double
        };
        const std::vector<Entry>& entries() const { return _entries; }  // in the order set

    private:
        std::vector<Entry> _entries;
    };

    static Settings* getInstance();  // opens (or creates) the store on first use

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);

    // Saves every change in one transaction: after a failure (a full disk) the file holds all of
    // them or none, and the session goes on from memory with all of them.
    void commit(const Changes& changes);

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
