// The key-value store's values of the run, and the policy that keeps them and the file
// in step: write through at every set, keep what cannot be written and try it again
// later, salvage and replace a damaged file, and say what was lost.
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStoreFile.h"
#include "engine/platform/Log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace engine {

using kvstore::Outcome;
using kvstore::Result;
using kvstore::StoredValue;
using kvstore::ValueType;

struct KeyValueStore::Impl {
    std::string path;
    kvstore::Database file;
    // Every value of the run, read from the file when the store opened.
    kvstore::Rows values;
    // Keys set or deleted since the file last took a write.
    std::set<std::string> unsaved;
    // `values` started from the whole file (false while it could not be read).
    bool holdsFile = false;
    bool valuesLost = false;
    bool failing = false;
    bool opening = true;
    std::vector<Event> events;

    void start() {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            int error = errno;
            holdsFile = true; // there is nothing stored to miss
            if (error == ENOENT) {
                create(values, false);
                return;
            }
            log("KeyValueStore: cannot open %s (%s); keeping settings in memory", path.c_str(),
                std::strerror(error));
            // A folder that cannot be searched may hide a file with values in it.
            valuesLost = error != ENOTDIR;
            holdsFile = !valuesLost;
            return;
        }
        Result r = file.open(path);
        if (r.ok()) {
            r = file.load(values);
        }
        if (r.outcome == Outcome::Damaged) {
            recover(r.reason);
        } else if (!r.ok()) {
            file.close();
            values.clear();
            valuesLost = true;
            log("KeyValueStore: cannot read %s (%s); keeping settings in memory", path.c_str(),
                r.reason.c_str());
        } else {
            holdsFile = true;
            if (file.isReadOnly()) {
                log("KeyValueStore: %s is read-only; changes will last for this run only",
                    path.c_str());
            }
        }
    }

    // Builds a database of `rows` in place of the file (kept aside when `replacing`)
    // and opens it.
    bool create(const kvstore::Rows& rows, bool replacing) {
        Result r = kvstore::createDatabase(path, rows, replacing);
        if (r.ok()) {
            r = file.open(path);
        }
        if (!r.ok()) {
            file.close();
            log("KeyValueStore: cannot create %s (%s); keeping settings in memory", path.c_str(),
                r.reason.c_str());
        }
        return r.ok();
    }

    // Salvages what the damaged file still holds and replaces it with a sound one. At
    // start-up the salvage becomes the run's values; later, the run's values win.
    void recover(const std::string& reason) {
        file.close();
        log("KeyValueStore: %s is damaged (%s); salvaging what can be read", path.c_str(),
            reason.c_str());
        kvstore::Salvage salvage = kvstore::salvageRows(path);
        log("KeyValueStore: salvaged %zu values%s", salvage.rows.size(),
            salvage.complete ? ", every one there was" : "");
        kvstore::Rows rows = std::move(salvage.rows);
        if (opening) {
            values = rows;
            holdsFile = true;
            if (!salvage.complete) {
                valuesLost = true;
                events.push_back(Event::ValuesLost);
            }
        } else if (holdsFile) {
            rows = values;
        } else {
            // The run never read the file: its values are only what it set, over the
            // salvage.
            for (const auto& [key, value] : values) {
                rows[key] = value;
            }
            for (const std::string& key : unsaved) {
                if (!values.count(key)) {
                    rows.erase(key);
                }
            }
        }
        if (create(rows, true)) {
            unsaved.clear();
        }
    }

    // A database open for writing, reopened or rebuilt if need be; false, with the
    // reason, when there is none to be had now.
    bool writable(std::string& reason) {
        if (file.isOpen() && !file.isReadOnly()) {
            return true;
        }
        file.close();
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
            if (create(holdsFile ? values : kvstore::Rows{}, false)) {
                // Everything of the run is in the new file when it started from the old.
                if (holdsFile) {
                    unsaved.clear();
                }
                return true;
            }
            reason = "cannot create the database";
            return false;
        }
        Result r = file.open(path);
        if (r.outcome == Outcome::Damaged) {
            recover(r.reason);
            reason = "cannot replace the damaged database";
            return file.isOpen() && !file.isReadOnly();
        }
        if (!r.ok()) {
            reason = r.reason;
            return false;
        }
        if (file.isReadOnly()) {
            reason = "the database is read-only";
            return false;
        }
        return true;
    }

    bool flushUnsaved() {
        std::string reason;
        if (!unsaved.empty() && writable(reason) && !unsaved.empty()) {
            std::vector<std::pair<std::string, const StoredValue*>> changes;
            for (const std::string& key : unsaved) {
                auto it = values.find(key);
                changes.emplace_back(key, it == values.end() ? nullptr : &it->second);
            }
            Result r = file.write(changes);
            if (r.ok()) {
                unsaved.clear();
            } else if (r.outcome == Outcome::Damaged) {
                recover(r.reason);
                reason = "cannot replace the damaged database";
            } else {
                reason = r.reason;
            }
        }
        if (unsaved.empty()) {
            if (failing) {
                failing = false;
                log("KeyValueStore: every change is saved again");
            }
            return true;
        }
        if (!failing) {
            failing = true;
            log("KeyValueStore: cannot save to %s (%s); changes are kept for this run",
                path.c_str(), reason.c_str());
            events.push_back(Event::ChangesNotSaved);
        }
        return false;
    }

    void set(const std::string& key, ValueType type, decltype(StoredValue::value) value) {
        values[key] = StoredValue{type, std::move(value)};
        unsaved.insert(key);
        flushUnsaved();
    }

    // The stored value when the key holds one of `type`.
    const StoredValue* find(const std::string& key, ValueType type) const {
        auto it = values.find(key);
        return it != values.end() && it->second.type == type ? &it->second : nullptr;
    }
};

namespace {

KeyValueStore::EventHandler& eventHandler() {
    return Singleton<KeyValueStore::EventHandler>::get(
        [] { return std::make_unique<KeyValueStore::EventHandler>(); });
}

} // namespace

KeyValueStore::KeyValueStore(const std::string& databasePath) : impl_(std::make_unique<Impl>()) {
    impl_->path = databasePath;
    impl_->start();
    impl_->opening = false;
}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::setOnEvent(EventHandler handler) {
    eventHandler() = std::move(handler);
}

void KeyValueStore::announce() {
    while (!impl_->events.empty()) {
        Event event = impl_->events.front();
        impl_->events.erase(impl_->events.begin());
        if (eventHandler()) {
            eventHandler()(*this, event);
        }
    }
}

KeyValueStore& KeyValueStore::getInstance() {
    if (KeyValueStore* open = existingInstance()) {
        return *open;
    }
    KeyValueStore& store = Singleton<KeyValueStore>::get([] {
        return std::make_unique<KeyValueStore>(FileUtils::getInstance().getWritablePath() +
                                               "settings.sqlite");
    });
    store.announce();
    return store;
}

KeyValueStore* KeyValueStore::existingInstance() {
    return Singleton<KeyValueStore>::existing();
}

void KeyValueStore::destroyInstance() {
    Singleton<KeyValueStore>::destroy();
}

bool KeyValueStore::isInMemory() const {
    return !impl_->file.isOpen() || impl_->file.isReadOnly();
}

bool KeyValueStore::hasUnsavedChanges() const {
    return !impl_->unsaved.empty();
}

bool KeyValueStore::mayHaveLostValues() const {
    return impl_->valuesLost;
}

bool KeyValueStore::retryUnsavedChanges() {
    bool saved = impl_->flushUnsaved();
    announce();
    return saved;
}

bool KeyValueStore::hasValueForKey(const std::string& key) {
    announce();
    return impl_->values.count(key) != 0;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    announce();
    const StoredValue* v = impl_->find(key, ValueType::Bool);
    const auto* i = v ? std::get_if<int64_t>(&v->value) : nullptr;
    return i ? *i != 0 : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    announce();
    const StoredValue* v = impl_->find(key, ValueType::Integer);
    const auto* i = v ? std::get_if<int64_t>(&v->value) : nullptr;
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*i);
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    announce();
    // A NaN is stored as NULL, as SQLite keeps it, and reads back as the default.
    const StoredValue* v = impl_->find(key, ValueType::Float);
    const auto* d = v ? std::get_if<double>(&v->value) : nullptr;
    return d ? static_cast<float>(*d) : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    announce();
    const StoredValue* v = impl_->find(key, ValueType::String);
    const auto* s = v ? std::get_if<std::string>(&v->value) : nullptr;
    return s ? *s : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    impl_->set(key, ValueType::Bool, int64_t{value ? 1 : 0});
    announce();
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    impl_->set(key, ValueType::Integer, int64_t{value});
    announce();
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    if (std::isnan(value)) {
        impl_->set(key, ValueType::Float, std::monostate{});
    } else {
        impl_->set(key, ValueType::Float, double{value});
    }
    announce();
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    impl_->set(key, ValueType::String, value);
    announce();
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    impl_->values.erase(key);
    impl_->unsaved.insert(key);
    impl_->flushUnsaved();
    announce();
}

void KeyValueStore::flush() {
    announce();
}

} // namespace engine
