// The key-value store: typed round trips, defaults, durability through a killed
// process, changes kept through files out of reach, and salvage from damaged files.
#include "engine/platform/KeyValueStore.h"

#include "support/LogCapture.h"
#include "support/StoreFault.h"
#include "support/StoreFixture.h"
#include "support/TempDir.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using engine::KeyValueStore;
using Event = KeyValueStore::Event;

namespace {

// Records the events a store reports, in order. Tests compare the whole list, so an event told
// twice fails just as a missing one does.
class KeyValueStoreTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        KeyValueStore::setOnEvent([this](KeyValueStore&, Event e) { events.push_back(e); });
    }

    std::vector<Event> events;
};

// Used as a value and as a key. The quotes, the semicolon and the SQL comment would break a
// statement put together from text instead of bound parameters, and the accented letters check
// that UTF-8 bytes come back unchanged.
const std::string TRICKY = "l'\xc3\xa9l\xc3\xa8ve\"; DROP TABLE entries; --";

TEST_F(KeyValueStoreTest, EveryTypeRoundTripsThroughAReopen) {
    // The length is given because the constructor from a plain literal would stop at the zero byte
    // and leave just "a".
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore& store = KeyValueStore::getInstance();
        store.setBoolForKey("bool", true);
        store.setIntegerForKey("min", INT_MIN);
        store.setIntegerForKey("max", INT_MAX);
        // -0.15625 is exactly -5/32, and 1e-30 would become 0 if written with a fixed number of
        // decimals. Both are compared for equality below, so no rounding on the way is accepted.
        store.setFloatForKey("float", -0.15625f);
        store.setFloatForKey("tiny", 1e-30f);
        store.setStringForKey("string", TRICKY);
        store.setStringForKey(TRICKY, withNul);
        store.setStringForKey("empty", "");
        store.setIntegerForKey("changed", 1);
        store.setIntegerForKey("changed", 2);
        store.flush();
    }
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    restart();

    // The instance is fetched again after restart() instead of using a reference from before it.
    // What it returns from here on has to come from the file.
    KeyValueStore& store = KeyValueStore::getInstance();
    EXPECT_FALSE(store.isInMemory());
    EXPECT_FALSE(store.mayHaveLostValues());
    EXPECT_TRUE(store.getBoolForKey("bool", false));
    EXPECT_EQ(store.getIntegerForKey("min", 0), INT_MIN);
    EXPECT_EQ(store.getIntegerForKey("max", 0), INT_MAX);
    EXPECT_EQ(store.getFloatForKey("float", 0), -0.15625f);
    EXPECT_EQ(store.getFloatForKey("tiny", 0), 1e-30f);
    EXPECT_EQ(store.getStringForKey("string", ""), TRICKY);
    EXPECT_EQ(store.getStringForKey(TRICKY, ""), withNul);
    // A stored empty string is a value: the default must not take its place.
    EXPECT_EQ(store.getStringForKey("empty", "default"), "");
    EXPECT_EQ(store.getIntegerForKey("changed", 0), 2);
    EXPECT_TRUE(events.empty());
}

// Values are not converted between types. The integer 7 is neither a string, a bool nor a float,
// and the text "1" is not an integer, so the caller's default comes back in each case. A stored
// NaN also reads as the default.
TEST_F(KeyValueStoreTest, MissingKeysAndValuesOfAnotherTypeGiveTheDefault) {
    KeyValueStore store(databasePath());
    store.setIntegerForKey("number", 7);
    store.setStringForKey("text", "1");
    store.setFloatForKey("nan", std::nanf(""));
    store.setBoolForKey("gone", true);
    store.deleteValueForKey("gone");

    EXPECT_EQ(store.getIntegerForKey("missing", 42), 42);
    EXPECT_EQ(store.getStringForKey("number", "default"), "default");
    EXPECT_FALSE(store.getBoolForKey("number", false));
    EXPECT_EQ(store.getFloatForKey("number", 0.5f), 0.5f);
    EXPECT_EQ(store.getIntegerForKey("text", -1), -1);
    EXPECT_EQ(store.getFloatForKey("nan", 2.5f), 2.5f);
    // Asked with both defaults, since one question alone could not tell the deleted true from a
    // default of true.
    EXPECT_TRUE(store.getBoolForKey("gone", true));
    EXPECT_FALSE(store.getBoolForKey("gone", false));
}

TEST_F(KeyValueStoreTest, ASetSurvivesTheProcessBeingKilledRightAfterIt) {
    // The store is opened in the child, after the fork, because an SQLite connection must not be
    // carried across one.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store(databasePath());
        store.setIntegerForKey("SETTINGS_BACKGROUND_TYPE", 3);
        store.setStringForKey("SaveState", "/drawings/SaveState.png");
        // SIGKILL cannot be caught, so neither the store's destructor nor any exit handler runs.
        // Whatever the parent finds must have been in the file when the setters returned.
        raise(SIGKILL);
        // Reached only if the signal did not end the child. It then exits with a code, which fails
        // the WIFSIGNALED check instead of running the rest of the tests twice.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    test::LogCapture log;
    KeyValueStore store(databasePath());
    EXPECT_EQ(store.getIntegerForKey("SETTINGS_BACKGROUND_TYPE", 0), 3);
    EXPECT_EQ(store.getStringForKey("SaveState", ""), "/drawings/SaveState.png");
    // A file left by a killed process must open without a word in the log, not be taken for a
    // damaged one.
    EXPECT_TRUE(log.lines().empty());
}

// --- files out of reach ----------------------------------------------------------------

class KeyValueStoreFault : public ::testing::TestWithParam<test::StoreFault::Kind> {
protected:
    void SetUp() override {
        KeyValueStore::setOnEvent([this](KeyValueStore&, Event e) { events.push_back(e); });
    }
    // The handler is static and captures this fixture, so it has to be removed before the fixture
    // is destroyed.
    void TearDown() override { KeyValueStore::setOnEvent({}); }
    std::vector<Event> events;
};

TEST_P(KeyValueStoreFault, ChangesAreKeptForTheRunAndWrittenOnceTheFileIsBack) {
    test::StoreFault fault(GetParam());
    // Asked twice, because a fault may be ruled out from the start or may turn out to be
    // impossible when begin() tries to set it up. Either way the test is skipped, not failed.
    if (!fault.unavailable().empty()) {
        GTEST_SKIP() << fault.unavailable();
    }
    {
        // Written before the fault begins, and in a block of its own so that this store is closed
        // by then.
        KeyValueStore earlier(fault.database());
        earlier.setIntegerForKey("kept", 1);
        earlier.setIntegerForKey("gone", 1);
    }
    fault.begin();
    if (!fault.unavailable().empty()) {
        GTEST_SKIP() << fault.unavailable();
    }
    // Of the five faults, a complete lock is the one that also prevents reading. The store then
    // starts without the old values, must answer with defaults and has to say that values may be
    // missing.
    const bool readable = GetParam() != test::StoreFault::LockedWholly;
    {
        test::LogCapture log;
        KeyValueStore store(fault.database());
        EXPECT_EQ(store.getIntegerForKey("kept", 0), readable ? 1 : 0);
        EXPECT_EQ(store.mayHaveLostValues(), !readable);

        store.setIntegerForKey("after", 2);
        // A second change to the same key, followed by a deletion: three unsaved changes, yet one
        // event and one log line. The later value, 3, is the one to be written.
        store.setIntegerForKey("after", 3);
        store.deleteValueForKey("gone");
        EXPECT_EQ(store.getIntegerForKey("after", 0), 3);
        EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);
        EXPECT_TRUE(store.hasUnsavedChanges());
        EXPECT_EQ(events, std::vector<Event>{Event::ChangesNotSaved}) << "told once";
        EXPECT_EQ(log.count("cannot save"), 1u);
        // A retry while the fault lasts reports failure and must keep the pending changes, as the
        // successful retry below depends on them.
        EXPECT_FALSE(store.retryUnsavedChanges());
        EXPECT_TRUE(std::filesystem::exists(fault.database()));

        fault.end();
        EXPECT_TRUE(store.retryUnsavedChanges());
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_FALSE(store.isInMemory());
        EXPECT_TRUE(log.contains("saved again"));
    }
    // Only the run's changes were written: what it could not read is still there.
    KeyValueStore reopened(fault.database());
    EXPECT_EQ(reopened.getIntegerForKey("kept", 0), 1);
    EXPECT_EQ(reopened.getIntegerForKey("after", 0), 3);
    // A deletion is a pending change like any other. Had it been applied just to the values in
    // memory, the key would be back after reopening.
    EXPECT_FALSE(reopened.hasValueForKey("gone"));
    EXPECT_FALSE(reopened.mayHaveLostValues());
}

INSTANTIATE_TEST_SUITE_P(Faults, KeyValueStoreFault,
                         ::testing::Values(test::StoreFault::FullDisk,
                                           test::StoreFault::ReadOnlyFile,
                                           test::StoreFault::ReadOnlyFolder,
                                           test::StoreFault::LockedForWriting,
                                           test::StoreFault::LockedWholly),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so the spaces
                             // and dashes of the readable fault name are taken out.
                             std::string name = test::StoreFault::name(info.param);
                             std::erase(name, ' ');
                             std::erase(name, '-');
                             return name;
                         });

// --- damaged files ------------------------------------------------------------------------

constexpr int ROWS = 120;
// Half way through the rows, well away from the first and last keys, which the test expects to
// survive the loss of this page.
constexpr int ON_THE_DAMAGED_PAGE = 60;

// Padding with zeros gives equal lengths and makes text order match number order, key007 before
// key060, so neighbouring numbers are also neighbours when sorted by key.
std::string key(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "key%03d", i);
    return name;
}
// The number followed by a space makes each value unique as a search text: "value 6 " does not
// match inside "value 60 ". With its 100 letters, value 60 takes 109 bytes, so 120 rows need about
// 13 KB and spread over several pages.
std::string value(int i) {
    return "value " + std::to_string(i) + " " + std::string(100, static_cast<char>('a' + i % 26));
}

// A store of several pages: ROWS strings, then one value of each other type.
void fill(const std::string& path) {
    KeyValueStore store(path);
    for (int i = 0; i < ROWS; ++i) {
        store.setStringForKey(key(i), value(i));
    }
    store.setBoolForKey("flag", true);
    store.setFloatForKey("width", 8.5f);
    store.setIntegerForKey("frame", 1);
}

// Fixed bytes instead of random ones, so a failure can be repeated. The pattern starts with 17,
// 148 and 23, which is not how an SQLite file begins.
std::string garbage(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 131 + 17);
    }
    return bytes;
}

// Reads the whole file, lets the callback edit the bytes, and writes them back to the same path.
void rewrite(const std::string& path, const std::function<void(std::string&)>& change) {
    std::string bytes = test::readFile(path);
    change(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites as many bytes as the field holds, so the file keeps its size and everything behind
// the field stays in place. The offset must lie inside the data, or replace throws.
void putAt(size_t offset, std::string field, std::string& bytes) {
    bytes.replace(offset, field.size(), field);
}

// How much must come back. AllButOnePage means that the rows on the overwritten page are lost
// while the first and last rows and the three typed values are still found.
enum class Salvaged { Everything, AllButOnePage, Nothing };

// One kind of damage. apply gets the path of a copy made for this case, so it may truncate, delete
// or replace the file freely.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    Salvaged salvaged;
};

const std::vector<Damage>& damages() {
    // Returns a function that overwrites one header field. It captures by copy because it is
    // stored in the table and runs long after offset and field are gone.
    auto header = [](size_t offset, std::string field) {
        return [=](const std::string& path) {
            rewrite(path, [&](std::string& b) { putAt(offset, field, b); });
        };
    };
    // Fields containing zero bytes are built with an explicit length, as a plain literal would end
    // at the first one. The header cases leave the row data untouched, which is why everything is
    // expected back. A page size of 0x0300, for example, is 768 and not the power of two SQLite
    // requires.
    static const std::vector<Damage> table = {
        {"header: magic", header(0, "XQLite"), Salvaged::Everything},
        {"header: page size", header(16, std::string("\x03\x00", 2)), Salvaged::Everything},
        {"header: write version", header(18, "\x03"), Salvaged::Everything},
        {"header: read version", header(19, "\x03"), Salvaged::Everything},
        {"header: reserved space", header(20, "\x20"), Salvaged::Everything},
        {"header: schema format", header(44, std::string("\0\0\0\x09", 4)), Salvaged::Everything},
        {"header: text encoding", header(56, std::string("\0\0\0\x02", 4)), Salvaged::Everything},
        {"damaged page",
         [](const std::string& path) {
             rewrite(path, [](std::string& b) {
                 size_t at = b.find(value(ON_THE_DAMAGED_PAGE));
                 // On failure this leaves the inner function alone; the file is then written back
                 // unchanged and the case goes on, already marked as failed.
                 ASSERT_NE(at, std::string::npos);
                 // Rounds down to the start of the 4096-byte page holding the value: an offset of
                 // 9000 gives 2 * 4096 = 8192.
                 size_t page = at / 4096 * 4096;
                 b.replace(page, 4096, garbage(4096));
             });
         },
         Salvaged::AllButOnePage},
        {"every page after the first",
         [](const std::string& path) {
             rewrite(path, [](std::string& b) {
                 // The first page stays, so the file still has a valid header, but the pages
                 // behind it no longer hold any rows.
                 b.replace(4096, b.size() - 4096, garbage(b.size() - 4096));
             });
         },
         Salvaged::Nothing},
        {"garbage",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << garbage(4096);
         },
         Salvaged::Nothing},
        {"zero length",
         [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc); },
         Salvaged::Nothing},
        {"a directory in its place",
         [](const std::string& path) {
             std::filesystem::remove(path);
             // A directory with something in it, so it cannot be removed as if empty and must be
             // moved aside with its content.
             std::filesystem::create_directories(path + "/inside");
         },
         Salvaged::Nothing},
    };
    return table;
}

TEST_F(KeyValueStoreTest, ADamagedDatabaseIsSalvagedMovedAsideAndReplaced) {
    const std::string sample = dir.path() + "sample.sqlite";
    fill(sample);
    // The sample is filled once and copied for each kind of damage, so the cases start from the
    // same bytes and cannot affect each other.
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        test::TempDir place;
        const std::string path = place.path() + "settings.sqlite";
        std::filesystem::copy_file(sample, path);
        damage.apply(path);
        const bool directory = std::filesystem::is_directory(path);
        // Taken after the damage and before a store opens the file, for comparison with what is
        // moved aside. A directory has no bytes to compare and is checked by its content instead.
        const std::string damagedBytes = directory ? "" : test::readFile(path);
        // Occupies the first name for damaged files, so the store has to move on to "corrupt-2"
        // and leave the earlier one alone.
        place.write("settings.sqlite.corrupt-1", "an earlier one");
        events.clear();

        // Run on the store that did the salvage and again on a reopened one, which shows that the
        // salvaged values were also written to the new file. For AllButOnePage, some is true and
        // all is false: key000 and key119 are there, key060 is not.
        auto expectSalvaged = [&](KeyValueStore& store) {
            const bool all = damage.salvaged == Salvaged::Everything;
            const bool some = damage.salvaged != Salvaged::Nothing;
            EXPECT_EQ(store.getStringForKey(key(0), ""), some ? value(0) : "");
            EXPECT_EQ(store.getStringForKey(key(ROWS - 1), ""), some ? value(ROWS - 1) : "");
            EXPECT_EQ(store.hasValueForKey(key(ON_THE_DAMAGED_PAGE)), all);
            EXPECT_EQ(store.getBoolForKey("flag", false), some);
            EXPECT_EQ(store.getFloatForKey("width", 0), some ? 8.5f : 0);
            EXPECT_EQ(store.getIntegerForKey("frame", 0), some ? 1 : 0);
        };
        {
            test::LogCapture log;
            KeyValueStore store(path);
            EXPECT_TRUE(log.contains("is damaged"));
            EXPECT_FALSE(store.isInMemory());
            // An event is due only when something is missing. A damaged header with all rows
            // recovered is logged but not reported as a loss.
            const bool lost = damage.salvaged != Salvaged::Everything;
            EXPECT_EQ(store.mayHaveLostValues(), lost);
            expectSalvaged(store);
            EXPECT_EQ(events, lost ? std::vector<Event>{Event::ValuesLost} : std::vector<Event>{});
            store.setIntegerForKey("after", 5);
        }
        EXPECT_EQ(test::readFile(path + ".corrupt-1"), "an earlier one");
        if (directory) {
            EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-2/inside"));
        } else {
            EXPECT_EQ(test::readFile(path + ".corrupt-2"), damagedBytes);
        }

        test::LogCapture log;
        KeyValueStore reopened(path);
        // The replacement is a sound file: opening it logs nothing, and the doubt about lost
        // values does not carry over to the next run.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_FALSE(reopened.mayHaveLostValues());
        expectSalvaged(reopened);
        EXPECT_EQ(reopened.getIntegerForKey("after", 0), 5);
    }
}

TEST_F(KeyValueStoreTest, DamageFoundInUseKeepsTheRunsValuesInAFreshFile) {
    KeyValueStore store(databasePath());
    store.setIntegerForKey("before", 1);
    // Overwritten in place, as a disk fault would, while the store has it open.
    std::ofstream(databasePath(), std::ios::binary | std::ios::trunc) << garbage(4096);

    test::LogCapture log;
    // This write is the first to meet the damage. The store has to move the file aside, start a
    // new one and fill it from the values it holds in memory, as "before" can no longer be read
    // from the disk.
    store.setIntegerForKey("after", 2);
    EXPECT_TRUE(log.contains("is damaged"));
    EXPECT_EQ(store.getIntegerForKey("after", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("before", 0), 1);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_FALSE(store.mayHaveLostValues()) << "the run still had every value";
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(std::filesystem::exists(databasePath() + ".corrupt-1"));

    KeyValueStore reopened(databasePath());
    EXPECT_EQ(reopened.getIntegerForKey("after", 0), 2);
    EXPECT_EQ(reopened.getIntegerForKey("before", 0), 1);
}

// Joins two troubles: the store starts behind a lock and cannot read the file, and by the time the
// lock goes the file is damaged. What the file still holds and what the run changed must both end
// up in the new one.
TEST_F(KeyValueStoreTest, DamageFoundAfterAStartItCouldNotReadKeepsTheFileAndTheRun) {
    test::StoreFault fault(test::StoreFault::LockedWholly);
    {
        KeyValueStore earlier(fault.database());
        earlier.setIntegerForKey("kept", 1);
        earlier.setIntegerForKey("changed", 1);
    }
    fault.begin();
    if (!fault.unavailable().empty()) {
        GTEST_SKIP() << fault.unavailable();
    }
    KeyValueStore store(fault.database());
    // The rest depends on the store having started without the old values, so the test stops here
    // if it could read them.
    ASSERT_TRUE(store.mayHaveLostValues());
    store.setIntegerForKey("changed", 2);
    // The file is damaged behind the lock; once the lock is gone the retry finds it so.
    rewrite(fault.database(), [](std::string& b) { putAt(18, "\x03", b); });
    fault.end();
    test::LogCapture log;
    EXPECT_TRUE(store.retryUnsavedChanges());
    EXPECT_TRUE(log.contains("is damaged"));
    // The salvaged value goes to the file but not into the running store, so "kept" is missing
    // here and yet 1 after reopening. For "changed", the run's 2 wins over the salvaged 1.
    EXPECT_FALSE(store.hasValueForKey("kept")) << "the run goes on with what it showed";

    KeyValueStore reopened(fault.database());
    EXPECT_EQ(reopened.getIntegerForKey("kept", 0), 1);
    EXPECT_EQ(reopened.getIntegerForKey("changed", 0), 2);
}

TEST_F(KeyValueStoreTest, AnUnusableLocationFallsBackToMemory) {
    // A plain file where the folder should be makes the path unusable for any user, whereas folder
    // permissions would not stop root.
    dir.write("not-a-folder", "file");
    test::LogCapture log;
    KeyValueStore store(dir.path() + "not-a-folder/settings.sqlite");
    EXPECT_TRUE(store.isInMemory());
    EXPECT_TRUE(log.contains("in memory"));
    EXPECT_FALSE(store.mayHaveLostValues()) << "nothing can have been stored there";
    store.setStringForKey("k", "v");
    EXPECT_EQ(store.getStringForKey("k", ""), "v");
    // The caller is told once that changes will not last, although the setter and getter work as
    // usual.
    EXPECT_EQ(events, std::vector<Event>{Event::ChangesNotSaved});
}

} // namespace
