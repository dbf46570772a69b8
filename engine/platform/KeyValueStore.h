// The persistent key-value store: typed values under text keys, read from one SQLite
// database in the writable directory when the store opens and kept in memory, every
// set written through at once. A set that cannot be written is kept for the run and
// written later; a damaged database is salvaged, moved aside and replaced.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Used from the main thread only.
class KeyValueStore {
public:
    enum class Event {
        // A change could not be written (full disk, read-only file or folder, a lock
        // held by another process): it is kept for this run and written again at the
        // next set or retryUnsavedChanges. Reported once until every change is written.
        ChangesNotSaved,
        // The database was damaged past repair: the values that could still be read
        // were kept, the others are back to their defaults. (A file whose every row
        // could be read back is replaced without a word.)
        ValuesLost,
    };
    // One handler for the whole process; it may use the store it is given. Events are
    // reported after the operation that found them, never while the store is opening.
    using EventHandler = std::function<void(KeyValueStore&, Event)>;
    static void setOnEvent(EventHandler handler);

    // Opens (or recovers) "<writable directory>/settings.sqlite" on first use.
    static KeyValueStore& getInstance();
    // The shared store if it is open, else null.
    static KeyValueStore* existingInstance();
    // Closes the shared store; the next getInstance opens it again (tests, restarts).
    static void destroyInstance();

    // A missing key, or one stored with another type, gives the caller's default.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    float getFloatForKey(const std::string& key, float defaultValue);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);
    bool hasValueForKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    // Every set is already written through; kept for callers that flush after writing.
    void flush();

    // Writes the changes kept in memory, if any, without waiting long for a lock. True
    // when nothing is left unsaved.
    bool retryUnsavedChanges();
    bool hasUnsavedChanges() const;
    // True when values stored earlier could not all be read this run (damage, or a
    // file that exists but cannot be read): a missing key may then hide a stored value,
    // and a caller guarding something should not trust the default.
    bool mayHaveLostValues() const;

    // Opens or creates the database at the path; keeps the values in memory only (with
    // a log line) while no usable file can be had there.
    explicit KeyValueStore(const std::string& databasePath);
    // No database file is in use: values live in memory until one can be opened.
    bool isInMemory() const;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

private:
    struct Impl;
    void announce();
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
