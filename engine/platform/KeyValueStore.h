// The persistent key-value store: typed values under text keys in one SQLite database
// in the writable directory. Every set is committed and durable when it returns; a
// damaged database is moved aside and replaced, so the app starts on defaults.
#pragma once

#include <memory>
#include <string>

namespace engine {

// Used from the main thread only.
class KeyValueStore {
public:
    // Opens (or recovers) "<writable directory>/settings.sqlite" on first use.
    static KeyValueStore& getInstance();
    // Closes the shared store; the next getInstance opens it again (tests, restarts).
    static void destroyInstance();

    // A missing key, or one stored with another type, gives the caller's default.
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

    // Opens or creates the database at the path; falls back to memory (with a log line)
    // when no usable file can be had there.
    explicit KeyValueStore(const std::string& databasePath);
    bool isInMemory() const;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
