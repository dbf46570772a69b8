// The persistent key-value store: typed values under text keys in one SQLite database
// in the writable directory. Every set is committed and durable when it returns.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    // Opens (or recovers) "<writable directory>/settings.sqlite" on first use.
    static KeyValueStore& getInstance();
    // Closes the shared store; the next getInstance opens it again (tests, restarts).
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    float getFloatForKey(const std::string& key, float defaultValue);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    // Every set is already durable; kept for callers that flush after writing.
    void flush();

    explicit KeyValueStore(const std::string& databasePath);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
