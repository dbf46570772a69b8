// The texts of every label in the device's language: one string table, French on a
// French device and English everywhere else, loaded on first use and kept for good.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>

class LanguageManager {
public:
    // Created and loaded on the first call.
    static LanguageManager& getInstance();
    // Forgets the instance so that the next getInstance loads again (tests only: the
    // app keeps one table for the life of the process).
    static void destroyInstance();

    // The text of `key`. A key without a text (missing, not a string, or no table could
    // be read) gives the key itself, so the gap shows on screen; each such key is
    // logged once.
    std::string getStringForKey(const std::string& key) const;

    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

private:
    LanguageManager();
    void load();

    struct Table;
    std::unique_ptr<Table> table_;
    mutable std::unordered_set<std::string> reportedKeys_;
};
