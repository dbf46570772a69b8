// The key-value store's database file: one SQLite table (key, type, value) with a
// rollback journal and synchronous=EXTRA, opened with checks that tell a damaged file
// from one that is only out of reach for now (locked, read-only, full disk, no access).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::kvstore {

enum class ValueType : int { Bool = 1, Integer = 2, Float = 3, String = 4 };

// A value as SQLite hands it back: a NaN float is kept as NULL.
struct StoredValue {
    ValueType type = ValueType::Bool;
    std::variant<std::monostate, int64_t, double, std::string> value;
    bool operator==(const StoredValue&) const = default;
};
using Rows = std::map<std::string, StoredValue>;

enum class Outcome {
    Ok,
    // Not a sound database of ours: moving it aside and starting afresh is the cure.
    Damaged,
    // Sound or unknown, but not usable now; trying again later may work.
    Unavailable,
};
struct Result {
    Outcome outcome = Outcome::Ok;
    std::string reason;
    bool ok() const { return outcome == Outcome::Ok; }
};

// Sorts an SQLite result code into the outcomes above.
Outcome outcomeOf(int rc);

// Adds the row whose key, type and value are the statement's columns `first` to
// `first + 2`; false (nothing added) when they are not a row of ours.
bool readRow(sqlite3_stmt* s, int first, Rows& rows);

// A lock held by another process is waited for this long, so that a write never holds
// up a frame for long; the write is tried again later.
inline constexpr int BUSY_TIMEOUT_MS = 10;

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the existing file at `path` after checking its header and pages.
    Result open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // Opened read-only: the file or the system refuses writes.
    bool isReadOnly() const;

    Result load(Rows& rows);
    // Writes each key's value, or deletes the key where the value is null, in one
    // transaction; nothing is written when any part fails.
    Result write(const std::vector<std::pair<std::string, const StoredValue*>>& changes);

private:
    Result fail(int rc);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

// Builds a database of `rows` under a temporary name beside `path` and renames it into
// place, so that a crash leaves either the old file or the complete new one. What was
// at `path` is kept as "<path>.corrupt-<n>" (with its journal) when `keepOld`.
Result createDatabase(const std::string& path, const Rows& rows, bool keepOld);

struct Salvage {
    Rows rows;
    // Every page read as sound once the header was put right: nothing was lost.
    bool complete = false;
};
// Every row that can still be read from the damaged file at `path`, the file left as
// it is.
Salvage salvageRows(const std::string& path);

} // namespace engine::kvstore
