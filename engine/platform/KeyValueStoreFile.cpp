// Opening, checking, reading and writing the store's SQLite file, and building a fresh
// one in its place.
#include "engine/platform/KeyValueStoreFile.h"

#include "engine/platform/KeyValueStoreHeader.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::kvstore {
namespace {

// Suffixes that SQLite appends to a database's own path for its rollback journal, write-ahead log
// and shared memory. These files belong to the database, so they have to be moved or deleted along
// with it.
constexpr const char* SIDE_FILES[] = {"-journal", "-wal", "-shm"};

Result damaged(std::string reason) {
    return {Outcome::Damaged, std::move(reason)};
}
Result unavailable(std::string reason) {
    return {Outcome::Unavailable, std::move(reason)};
}

// Uses lstat, so a symbolic link counts as present even when its target is gone. An lstat that
// fails for another reason also reads as absent.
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
    // Borrowed: the guard resets the statement but does not finalize it, so it must go out of
    // scope before the statement is finalized.
    sqlite3_stmt* s_;
};

// SQLITE_TRANSIENT makes SQLite take its own copy, so `text` may go away before the statement
// runs. Passing the length keeps zero bytes inside the string. Parameter indexes start at 1.
void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Picks the SQLite storage class from the alternative the variant holds, not from `v.type`.
// Whatever is not an integer, double or string becomes NULL, which is how a NaN float gets stored.
void bindValue(sqlite3_stmt* s, int index, const StoredValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v.value)) {
        sqlite3_bind_int64(s, index, *i);
    } else if (const auto* d = std::get_if<double>(&v.value)) {
        sqlite3_bind_double(s, index, *d);
    } else if (const auto* t = std::get_if<std::string>(&v.value)) {
        bindText(s, index, *t);
    } else {
        sqlite3_bind_null(s, index);
    }
}

// Checks the file's header before SQLite reads it: some damaged fields would make
// SQLite open it read-only or refuse it without calling it damaged.
Result checkHeader(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return unavailable(std::strerror(errno));
    }
    struct stat st;
    unsigned char header[HEADER_SIZE];
    // Returned unchanged, meaning Ok, when none of the branches below finds a problem. The choice
    // of outcome matters: Damaged makes the store salvage and replace the file, while Unavailable
    // leaves it where it is.
    Result result;
    if (::fstat(fd, &st) != 0) {
        result = unavailable(std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        result = damaged("not a regular file");
    } else if (st.st_size == 0) {
        // We never leave an empty file: a fresh one is built elsewhere and renamed in.
        result = damaged("empty file");
    } else if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
        result = damaged("too short for a database");
    } else if (std::string problem = headerProblem(header); !problem.empty()) {
        result = damaged("header: " + problem);
    }
    ::close(fd);
    return result;
}

// Makes a rename in the directory durable by syncing the directory itself. The slash is kept in
// the cut, so "/a.db" gives "/" and "data/a.db" gives "data/", while a bare "a.db" gives ".".
bool syncDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Takes the lowest free number, so earlier damaged copies are kept: with "x.corrupt-1" present,
// the result is "x.corrupt-2".
std::string freeAsideName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside)) {
            return aside;
        }
    }
}

// Keeps what is at `path` as `aside` and puts `fresh` in its place. A regular file is
// replaced in one rename, so that a crash never leaves the place empty.
Result replaceKeepingOld(const std::string& path, const std::string& fresh) {
    std::string aside = freeAsideName(path);
    // A journal left beside the fresh database would be played back into it.
    for (const char* suffix : SIDE_FILES) {
        std::string side = path + suffix;
        // The side file takes the aside name plus its own suffix, such as "x.corrupt-1-journal",
        // so it still matches the database it belongs to. Deleting it is the fallback, and if both
        // fail the function stops before the database itself has been touched.
        if (pathExists(side) && ::rename(side.c_str(), (aside + suffix).c_str()) != 0 &&
            ::unlink(side.c_str()) != 0) {
            return unavailable("cannot remove " + side + ": " + std::strerror(errno));
        }
    }
    struct stat st;
    bool regular = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // The hard link gives the old file a second name while `path` still refers to it, and the
    // rename below then swaps in the fresh file. Anything that is not a regular file, or a file
    // that cannot be linked, is moved instead, which leaves `path` empty until that rename.
    if (!regular || ::link(path.c_str(), aside.c_str()) != 0) {
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            return unavailable("cannot move " + path + " aside: " + std::strerror(errno));
        }
    }
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        return unavailable("cannot rename " + fresh + ": " + std::strerror(errno));
    }
    log("KeyValueStore: kept the damaged database as %s", aside.c_str());
    return {};
}

void removeQuietly(const std::string& path) {
    ::unlink(path.c_str());
    for (const char* suffix : SIDE_FILES) {
        ::unlink((path + suffix).c_str());
    }
}

constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS entries "
    "(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// A rollback journal, and a sync of the directory after the journal is deleted, keep
// every commit through a crash or a power loss.
Result configure(sqlite3* db) {
    // The synchronous setting belongs to the connection and is not stored in the file, so this has
    // to run on every connection that writes, both in Database::open and in createDatabase.
    for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=EXTRA"}) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return {outcomeOf(rc), sqlite3_errmsg(db)};
        }
    }
    return {};
}

} // namespace

// Reads key, type and value from three consecutive columns starting at `first`. It returns false
// and leaves `rows` alone when the key is not text or the type is outside Bool to String. A key
// already in `rows` is overwritten.
bool readRow(sqlite3_stmt* s, int first, Rows& rows) {
    if (sqlite3_column_type(s, first) != SQLITE_TEXT) {
        return false;
    }
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, first));
    int type = sqlite3_column_int(s, first + 1);
    if (!key || type < static_cast<int>(ValueType::Bool) ||
        type > static_cast<int>(ValueType::String)) {
        return false;
    }
    StoredValue v{static_cast<ValueType>(type), {}};
    const int column = first + 2;
    // Follows the storage class found in the row, which may disagree with the declared type; the
    // store's getters check both and fall back to the default. NULL and blobs leave the value as
    // initialised, so the key is still recorded.
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        v.value = static_cast<int64_t>(sqlite3_column_int64(s, column));
        break;
    case SQLITE_FLOAT:
        v.value = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT:
        v.value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                              static_cast<size_t>(sqlite3_column_bytes(s, column)));
        break;
    default:
        break;
    }
    rows[std::string(key, static_cast<size_t>(sqlite3_column_bytes(s, first)))] = std::move(v);
    return true;
}

Outcome outcomeOf(int rc) {
    // Extended codes carry the primary code in their low byte. SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR, which lands in the default branch.
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return Outcome::Ok;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return Outcome::Damaged;
    default:
        // Locks, full disks, read-only files and folders, missing permissions and I/O
        // errors: moving the file aside would not cure them.
        return Outcome::Unavailable;
    }
}

namespace {

// A step that failed with a code that does not say how counts as out of reach.
Result failure(int rc, const char* message) {
    Outcome outcome = outcomeOf(rc);
    return {outcome == Outcome::Ok ? Outcome::Unavailable : outcome, message};
}

} // namespace

Database::~Database() {
    close();
}

// The statements go first because sqlite3_close refuses a connection that still has some.
// Finalizing or closing null does nothing, so this works on a half-opened database and can be
// repeated.
void Database::close() {
    for (sqlite3_stmt** s : {&upsert_, &remove_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

Result Database::fail(int rc) {
    // The message lives in the connection, so it is copied into the result before close() releases
    // it.
    Result result = failure(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    close();
    return result;
}

bool Database::isReadOnly() const {
    // SQLite falls back to read-only access when a file opened for read and write is
    // write-protected, so a successful open does not by itself mean that writes will work.
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

Result Database::open(const std::string& path) {
    // Dropping the old connection has to come before checkHeader: on POSIX systems, closing any
    // descriptor of a file releases the process's locks on it, including those SQLite holds.
    close();
    if (Result header = checkHeader(path); !header.ok()) {
        return header;
    }
    // Without SQLITE_OPEN_CREATE a missing file is an error and not a new empty database. SQLite
    // usually hands back a connection even on failure, and fail() closes it.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    // Only the first row is read: it is "ok" for a sound file, otherwise the first problem found.
    // The text belongs to the statement, so it is copied before the finalize.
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
        return damaged(verdict);
    }
    if (Result r = configure(db_); !r.ok()) {
        close();
        return r;
    }
    // Does nothing when the table exists, so a read-only file that already has it can still be
    // opened and read.
    rc = sqlite3_exec(db_, CREATE_TABLE, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    // The pointers lead to the members, so close() finds whatever was prepared if a later
    // statement fails.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)"},
        {&remove_, "DELETE FROM entries WHERE key = ?1"},
    };
    for (const auto& [statement, sql] : statements) {
        rc = sqlite3_prepare_v2(db_, sql, -1, statement, nullptr);
        if (rc != SQLITE_OK) {
            // Our table under another shape: the file is not ours to use as it is.
            return fail(rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc);
        }
    }
    return {};
}

Result Database::load(Rows& rows) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM entries", -1, &s, nullptr);
    // A failed prepare skips the loop and is reported below, as is a step that ends in anything
    // but SQLITE_DONE. Rows that readRow refuses are passed over. Unlike open(), a failure leaves
    // the connection open for the caller to close, and `rows` may be partly filled.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            break;
        }
        readRow(s, 0, rows);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        return failure(rc, sqlite3_errmsg(db_));
    }
    return {};
}

// Applies all changes in one transaction, so a failure leaves none of them in the file and the
// caller can retry the whole set. A null value means delete the key.
Result Database::write(const std::vector<std::pair<std::string, const StoredValue*>>& changes) {
    if (!db_) {
        return unavailable("no database");
    }
    // Takes the message before ROLLBACK can replace it. Some errors make SQLite roll back by
    // itself, and a failed BEGIN starts nothing, so autocommit tells whether a transaction is
    // still open.
    auto failed = [&](int rc) {
        Result r = failure(rc, sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return r;
    };
    // IMMEDIATE asks for the write lock at once, so another process's lock shows up here, after
    // the busy timeout, and before any row is changed.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    for (const auto& [key, value] : changes) {
        sqlite3_stmt* s = value ? upsert_ : remove_;
        ResetGuard guard(s);
        bindText(s, 1, key);
        if (value) {
            // The type has its own column because the value alone cannot tell a Bool from an
            // Integer: both are stored as 64-bit integers.
            sqlite3_bind_int(s, 2, static_cast<int>(value->type));
            bindValue(s, 3, *value);
        }
        rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            return failed(rc);
        }
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    return {};
}

// Builds the database under a temporary name beside `path`, on which rename depends, and moves it
// into place only once it is committed and closed. With `keepOld` the existing file is set aside;
// otherwise the rename replaces whatever file is there.
Result createDatabase(const std::string& path, const Rows& rows, bool keepOld) {
    const std::string fresh = path + ".new";
    removeQuietly(fresh); // left by a crash while one was being built
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Result result;
    // Records the first failure and ignores later ones, so the reason names the original cause. It
    // returns whether everything has gone well so far, which lets the calls below be chained with
    // &&.
    auto check = [&](int code) {
        if (code != SQLITE_OK && result.ok()) {
            result = failure(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        }
        return result.ok();
    };
    if (check(rc)) {
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        result = configure(db);
    }
    sqlite3_stmt* insert = nullptr;
    if (result.ok() && check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr)) &&
        check(sqlite3_exec(db, CREATE_TABLE, nullptr, nullptr, nullptr)) &&
        check(sqlite3_prepare_v2(db, "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3)",
                                 -1, &insert, nullptr))) {
        for (const auto& [key, value] : rows) {
            ResetGuard guard(insert);
            bindText(insert, 1, key);
            sqlite3_bind_int(insert, 2, static_cast<int>(value.type));
            bindValue(insert, 3, value);
            int step = sqlite3_step(insert);
            // A finished insert reports SQLITE_DONE, which check() would take for a failure, so it
            // is turned into SQLITE_OK first.
            if (!check(step == SQLITE_DONE ? SQLITE_OK : step)) {
                break;
            }
        }
    }
    // Needed before sqlite3_close, which would otherwise refuse. The statement is still null if an
    // earlier step failed, and that is harmless. Without the COMMIT, closing rolls the transaction
    // back.
    sqlite3_finalize(insert);
    if (result.ok()) {
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
    if (sqlite3_close(db) != SQLITE_OK && result.ok()) {
        result = unavailable("cannot close " + fresh);
    }
    if (result.ok() && keepOld) {
        result = replaceKeepingOld(path, fresh);
    } else if (result.ok() && ::rename(fresh.c_str(), path.c_str()) != 0) {
        result = unavailable("cannot rename " + fresh + ": " + std::strerror(errno));
    }
    if (!result.ok()) {
        removeQuietly(fresh);
        return result;
    }
    // The new database is already in place by now, so a failed sync is logged and the result stays
    // Ok.
    if (!syncDirectoryOf(path)) {
        log("KeyValueStore: cannot sync the folder of %s: %s", path.c_str(), std::strerror(errno));
    }
    return result;
}

} // namespace engine::kvstore
