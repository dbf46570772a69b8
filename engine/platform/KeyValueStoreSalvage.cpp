// Salvage from a damaged store file: its bytes are read into memory with the header put
// right, and the table is walked every way SQLite can walk it, so that one bad page
// loses only the rows on it.
#include "engine/platform/KeyValueStoreFile.h"
#include "engine/platform/KeyValueStoreHeader.h"

#include <cstring>
#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace engine::kvstore {
namespace {

// Settings files hold a few kilobytes; anything far larger is not worth reading whole.
constexpr off_t MAX_SALVAGED_FILE = 16 << 20;

std::string readWhole(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MAX_SALVAGED_FILE) {
        return "";
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// A read-only in-memory database over a copy of the bytes.
class Snapshot {
public:
    explicit Snapshot(const std::string& bytes) {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            return;
        }
        auto size = static_cast<sqlite3_int64>(bytes.size());
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
        if (!copy) {
            return;
        }
        std::memcpy(copy, bytes.data(), bytes.size());
        usable_ = sqlite3_deserialize(db_, "main", copy, size, size,
                                      SQLITE_DESERIALIZE_FREEONCLOSE |
                                          SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
        if (usable_) {
            // Damaged cells are refused rather than read past their page.
            sqlite3_exec(db_, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
        }
    }
    ~Snapshot() { sqlite3_close(db_); }

    // Every page of the snapshot reads as sound.
    bool isSound() {
        bool sound = false;
        each("PRAGMA quick_check", [&](sqlite3_stmt* s) {
            const unsigned char* verdict = sqlite3_column_text(s, 0);
            sound = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
        });
        return sound;
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    // Steps through the query, handing each row to `take`, until the end or the first
    // error: rows before a bad page are kept.
    template <typename Take>
    void each(const char* sql, Take take, const std::string* key = nullptr) {
        sqlite3_stmt* s = nullptr;
        if (!usable_ || sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return;
        }
        if (key) {
            sqlite3_bind_text(s, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            take(s);
        }
        sqlite3_finalize(s);
    }

private:
    sqlite3* db_ = nullptr;
    bool usable_ = false;
};

// True when every row was read: the snapshot is sound.
bool salvageFrom(const std::string& bytes, Rows& rows) {
    Snapshot snapshot(bytes);
    auto keep = [&](sqlite3_stmt* s) { readRow(s, 0, rows); };
    // From both ends of the table: a bad page stops a walk, not the one from the other
    // side.
    snapshot.each("SELECT key, type, value FROM entries ORDER BY rowid", keep);
    snapshot.each("SELECT key, type, value FROM entries ORDER BY rowid DESC", keep);
    // The key index lives on pages of its own; each key it still knows is looked up
    // alone, so that a bad page between two rows costs neither.
    std::vector<std::string> keys;
    auto collect = [&](sqlite3_stmt* s) {
        if (const unsigned char* text = sqlite3_column_text(s, 0)) {
            keys.emplace_back(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        }
    };
    snapshot.each("SELECT key FROM entries INDEXED BY sqlite_autoindex_entries_1 ORDER BY key",
                  collect);
    snapshot.each("SELECT key FROM entries INDEXED BY sqlite_autoindex_entries_1 ORDER BY key DESC",
                  collect);
    for (const std::string& key : keys) {
        if (!rows.count(key)) {
            snapshot.each("SELECT key, type, value FROM entries WHERE key = ?1", keep, &key);
        }
    }
    return snapshot.isSound();
}

} // namespace

Salvage salvageRows(const std::string& path) {
    Salvage salvage;
    std::string bytes = readWhole(path);
    // Fields the repair rewrites on a sound header already hold those values, or do not
    // matter to a reader.
    if (repairHeader(bytes)) {
        salvage.complete = salvageFrom(bytes, salvage.rows);
    }
    return salvage;
}

} // namespace engine::kvstore
