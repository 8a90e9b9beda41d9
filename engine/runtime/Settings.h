#pragma once

#include <string>

namespace engine {

// The persistent key-value store, kept in an SQLite database in the writable directory.
// Every write is its own committed transaction. Main thread only.
class Settings {
public:
    static Settings* getInstance();  // opens (or creates) the store on first use

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
};

}  // namespace engine
