// The key-value store on SQLite: one table of (key, type, value), every set its own
// committed transaction with synchronous FULL, and recovery from damaged files.
#include "engine/platform/KeyValueStore.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* const MEMORY = ":memory:";

enum class Type : int { Bool = 1, Integer = 2, Float = 3, String = 4 };

// Errors that mean the file is not a usable database of ours, as opposed to a full
// disk, a lock or missing permissions, which moving the file aside would not cure.
bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Leaves the statement ready for its next use whichever way the caller returns.
class ResetGuard {
public:
    explicit ResetGuard(sqlite3_stmt* s) : s_(s) {}
    ~ResetGuard() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    sqlite3_stmt* s_;
};

void bindKey(sqlite3_stmt* s, const std::string& key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

} // namespace

struct KeyValueStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool memoryOnly = false;

    ~Impl() { close(); }

    bool inMemory() const { return db && memoryOnly; }

    void close() {
        for (sqlite3_stmt** s : {&select, &upsert, &remove}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }

    // SQLITE_OK with the store ready, or the failing code and its message.
    int open(const std::string& file, std::string& error) {
        int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        auto fail = [&](int code) {
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
            close();
            return code;
        };
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
        sqlite3_busy_timeout(db, 2000);

        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
        rc = sqlite3_step(check);
        const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
        std::replace(verdict.begin(), verdict.end(), '\n', ' '); // one log line
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) {
            return fail(rc);
        }
        if (verdict != "ok") {
            close();
            error = verdict;
            return SQLITE_CORRUPT;
        }

        // A rollback journal with full syncs keeps every commit through a crash or a
        // power loss.
        for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                                "CREATE TABLE IF NOT EXISTS entries "
                                "(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"}) {
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                return fail(rc);
            }
        }
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&select, "SELECT type, value FROM entries WHERE key = ?1"},
            {&upsert, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)"},
            {&remove, "DELETE FROM entries WHERE key = ?1"},
        };
        for (const auto& [statement, sql] : statements) {
            rc = sqlite3_prepare_v2(db, sql, -1, statement, nullptr);
            if (rc != SQLITE_OK) {
                // Our table under another shape: the file is not ours to use as it is.
                return fail(rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc);
            }
        }
        return SQLITE_OK;
    }

    void openOrRecover() {
        std::string error;
        int rc = open(path, error);
        if (rc == SQLITE_OK) {
            return;
        }
        if (isDamage(rc)) {
            replaceDamaged(error);
            return;
        }
        log("KeyValueStore: cannot open %s (%s)", path.c_str(), error.c_str());
        openInMemory();
    }

    // Keeps the damaged file (and its journal) under a new name for whoever wants to
    // look at it, and starts a fresh, empty database in its place.
    void replaceDamaged(const std::string& reason) {
        close();
        log("KeyValueStore: %s is damaged (%s); starting from defaults", path.c_str(),
            reason.c_str());
        if (moveAside()) {
            std::string error;
            if (open(path, error) == SQLITE_OK) {
                return;
            }
            log("KeyValueStore: cannot create a fresh %s (%s)", path.c_str(), error.c_str());
        }
        openInMemory();
    }

    bool moveAside() {
        std::string aside;
        for (int n = 1;; ++n) {
            aside = path + ".corrupt-" + std::to_string(n);
            if (!pathExists(aside)) {
                break;
            }
        }
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            log("KeyValueStore: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
            return false;
        }
        log("KeyValueStore: moved the damaged database to %s", aside.c_str());
        // A journal left beside a fresh database would be played back into it.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            std::string side = path + suffix;
            if (pathExists(side) && ::rename(side.c_str(), (aside + suffix).c_str()) != 0 &&
                ::unlink(side.c_str()) != 0) {
                log("KeyValueStore: cannot remove %s: %s", side.c_str(), std::strerror(errno));
                return false;
            }
        }
        return true;
    }

    void openInMemory() {
        log("KeyValueStore: keeping settings in memory; changes will not outlive this run");
        std::string error;
        memoryOnly = open(MEMORY, error) == SQLITE_OK;
        if (!memoryOnly) {
            log("KeyValueStore: no store at all (%s); every value is its default", error.c_str());
        }
    }

    // Runs one statement of ours to completion, replacing a database found damaged
    // on the way and trying once more on the fresh one.
    template <typename Bind>
    bool execute(sqlite3_stmt* Impl::*which, const char* what, const std::string& key, Bind bind) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            sqlite3_stmt* s = this->*which;
            if (!s) {
                break;
            }
            int rc;
            std::string error;
            {
                ResetGuard guard(s);
                bindKey(s, key);
                bind(s);
                rc = sqlite3_step(s);
                if (rc == SQLITE_DONE) {
                    return true;
                }
                error = sqlite3_errmsg(db);
            }
            if (!isDamage(rc) || inMemory() || attempt > 0) {
                log("KeyValueStore: cannot %s %s (%s)", what, key.c_str(), error.c_str());
                return false;
            }
            replaceDamaged(error);
        }
        log("KeyValueStore: cannot %s %s (no store)", what, key.c_str());
        return false;
    }

    // Hands the value column to `read` when the key holds a value of `type`; read
    // returns false when the stored value is not of the expected storage class.
    template <typename Read> bool lookup(const std::string& key, Type type, Read read) {
        if (!select) {
            return false;
        }
        int rc;
        std::string error;
        {
            ResetGuard guard(select);
            bindKey(select, key);
            rc = sqlite3_step(select);
            if (rc == SQLITE_ROW) {
                return sqlite3_column_int(select, 0) == static_cast<int>(type) && read(select);
            }
            if (rc == SQLITE_DONE) {
                return false;
            }
            error = sqlite3_errmsg(db);
        }
        log("KeyValueStore: cannot read %s (%s)", key.c_str(), error.c_str());
        if (isDamage(rc) && !inMemory()) {
            replaceDamaged(error);
        }
        return false;
    }

    template <typename Bind> void store(const std::string& key, Type type, Bind bind) {
        execute(&Impl::upsert, "store", key, [&](sqlite3_stmt* s) {
            sqlite3_bind_int(s, 2, static_cast<int>(type));
            bind(s);
        });
    }
};

KeyValueStore::KeyValueStore(const std::string& databasePath) : impl_(std::make_unique<Impl>()) {
    impl_->path = databasePath;
    impl_->openOrRecover();
}

KeyValueStore::~KeyValueStore() = default;

namespace {
std::unique_ptr<KeyValueStore>& holder() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
} // namespace

KeyValueStore& KeyValueStore::getInstance() {
    auto& h = holder();
    if (!h) {
        h = std::make_unique<KeyValueStore>(FileUtils::getInstance().getWritablePath() +
                                            "settings.sqlite");
    }
    return *h;
}

void KeyValueStore::destroyInstance() {
    holder().reset();
}

bool KeyValueStore::isInMemory() const {
    return impl_->inMemory();
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    bool value = defaultValue;
    impl_->lookup(key, Type::Bool, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            return false;
        }
        value = sqlite3_column_int64(s, 1) != 0;
        return true;
    });
    return value;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    int value = defaultValue;
    impl_->lookup(key, Type::Integer, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            return false;
        }
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return false;
        }
        value = static_cast<int>(v);
        return true;
    });
    return value;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    float value = defaultValue;
    // SQLite keeps a NaN as NULL, which reads back as the default.
    impl_->lookup(key, Type::Float, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) != SQLITE_FLOAT) {
            return false;
        }
        value = static_cast<float>(sqlite3_column_double(s, 1));
        return true;
    });
    return value;
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    std::string value = defaultValue;
    impl_->lookup(key, Type::String, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) != SQLITE_TEXT) {
            return false;
        }
        const unsigned char* text = sqlite3_column_text(s, 1);
        value.assign(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        return true;
    });
    return value;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    impl_->store(key, Type::Bool, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value ? 1 : 0); });
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    impl_->store(key, Type::Integer, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    impl_->store(key, Type::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    impl_->store(key, Type::String, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    impl_->execute(&Impl::remove, "delete", key, [](sqlite3_stmt*) {});
}

void KeyValueStore::flush() {}

} // namespace engine
