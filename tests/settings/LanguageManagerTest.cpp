// Choosing the string table by device language, reading it up to its first closing
// brace, and lookups that never fail: a key without a text gives the key itself.
#include "settings/LanguageManager.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/ProcessState.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

const char FRENCH[] = R"({"app_name": "Tabrio", "commun_yes": "Oui"})";
const char ENGLISH[] = R"({"app_name": "Tabrio", "commun_yes": "Yes"})";

// Each test gets its own resource folder with both tables in it and a device set to English. The
// manager reads its table at the first lookup, not before, so a test may still replace the file or
// the device language as long as it has not yet called text().
class Language : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetProcessState();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(resources.path());
        files.setSearchPaths({resources.path()});
        resources.write("languages/fr.json", FRENCH);
        resources.write("languages/en.json", ENGLISH);
        setDeviceLanguage("en");
    }
    void TearDown() override { engine::resetProcessState(); }
    static void setDeviceLanguage(const std::string& code) {
        engine::Device::setLanguageOverride(code);
    }
    // The English table, as the test gives it.
    void english(const std::string& text) const { resources.write("languages/en.json", text); }
    static std::string text(const std::string& key) {
        return LanguageManager::getInstance().getStringForKey(key);
    }

    test::TempDir resources;
    test::LogCapture log;
};

} // namespace

TEST_F(Language, FrenchDeviceGetsTheFrenchTableAndEveryOtherDeviceTheEnglish) {
    struct Case {
        const char* code;
        const char* yes;
    };
    const Case cases[] = {{"fr", "Oui"}, {"en", "Yes"}, {"de", "Yes"}, {"pt", "Yes"}};
    for (const Case& c : cases) {
        // The manager keeps the table it read first, so without this every case after "fr" would
        // still answer "Oui".
        LanguageManager::destroyInstance();
        setDeviceLanguage(c.code);
        EXPECT_EQ(text("commun_yes"), c.yes) << "device language \"" << c.code << '"';
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Language, TableIsLoadedOnceForTheLifeOfTheProcess) {
    EXPECT_EQ(text("commun_yes"), "Yes");
    // Both the file and the device language change after the first lookup. The second "Yes" shows
    // that neither is looked at again.
    english(R"({"commun_yes": "Changed"})");
    setDeviceLanguage("fr");
    EXPECT_EQ(text("commun_yes"), "Yes");
}

TEST_F(Language, TextAfterTheFirstClosingBraceIsIgnored) {
    // Reading stops at the brace after "Yes". Had the second object been read, it could have given
    // "Second", and the garbage behind it would have been logged as a parsing error.
    english("{\"commun_yes\": \"Yes\"}\n{\"commun_yes\": \"Second\"} trailing } garbage [\n");
    EXPECT_EQ(text("commun_yes"), "Yes");
    EXPECT_FALSE(log.contains("Language file parsing errors"));
}

TEST_F(Language, UnreadableTableIsLoggedAndEveryLookupGivesItsKey) {
    const char* tables[] = {
        R"({"commun_yes": "Y}es", "app_name": "Tabrio"})", // a brace inside a text cuts it
        R"({"commun_yes": })",
        R"({"commun_yes": "Yes")",
        "",
    };
    for (const char* table : tables) {
        LanguageManager::destroyInstance();
        // One log runs through all four tables, so the count is compared with the one taken just
        // before. Two lookups add one line, which shows that a failed table is not parsed again at
        // the next lookup.
        size_t before = log.count("Language file parsing errors");
        english(table);
        EXPECT_EQ(text("commun_yes"), "commun_yes") << table;
        EXPECT_EQ(text("app_name"), "app_name") << table;
        EXPECT_EQ(log.count("Language file parsing errors"), before + 1) << table;
    }
}

TEST_F(Language, TableThatIsNotAnObjectGivesEveryKey) {
    english("[\"commun_yes\", \"Yes\"]");
    EXPECT_EQ(text("commun_yes"), "commun_yes");
    english("\"commun_yes\"");
    // Destroying the manager after the file is rewritten is early enough, since the new one reads
    // it at the next lookup.
    LanguageManager::destroyInstance();
    EXPECT_EQ(text("commun_yes"), "commun_yes");
}

TEST_F(Language, MissingTableIsLoggedAndEveryLookupGivesItsKey) {
    std::filesystem::remove(resources.path() + "languages/en.json");
    EXPECT_EQ(text("commun_yes"), "commun_yes");
    EXPECT_TRUE(log.contains("languages/en.json"));
}

TEST_F(Language, KeyWithoutATextGivesTheKeyAndIsLoggedOncePerKey) {
    // A number, a null and a list are present under their keys but are not texts, so they are
    // treated like the missing key.
    english(R"({"commun_yes": "Yes", "count": 3, "nothing": null, "list": ["a"]})");
    for (int i = 0; i < 3; ++i) {
        for (const char* key : {"missing_key", "count", "nothing", "list"}) {
            EXPECT_EQ(text(key), key);
        }
    }
    for (const char* key : {"missing_key", "count", "nothing", "list"}) {
        EXPECT_EQ(log.count(std::string("\"") + key + "\""), 1u) << key;
    }
    EXPECT_EQ(text("commun_yes"), "Yes");
    // Four keys without a text were asked for three times each and left four lines, and the
    // successful lookup added none.
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(Language, TextsKeepEscapesAndTheByteOrderMarkIsSkipped) {
    // The first three bytes are the UTF-8 byte order mark. The escaped É must come back as its two
    // UTF-8 bytes, C3 89.
    english("\xEF\xBB\xBF{\"app_name\": \"\\u00C9cole \\\"T\\\"\", \"zero\": \"a\\u0000b\"}");
    EXPECT_EQ(text("app_name"), "\xC3\x89"
                                "cole \"T\"");
    // The length is given because a string built from the bare literal would end at the zero byte
    // and hold just "a".
    EXPECT_EQ(text("zero"), std::string("a\0b", 3));
}

TEST_F(Language, HostileTableIsRefusedWithoutExhaustingTheStackOrMemory) {
    struct Case {
        std::string table;
        const char* says;
    };
    // The first table is about 200000 bytes, well under the size limit, so it is the depth check
    // that must stop it. The second holds 2 << 20 = 2097152 characters, twice the limit of 1048576
    // bytes.
    const Case cases[] = {
        {"{\"commun_yes\": " + std::string(200000, '['), "nested more than 8 levels deep"},
        {"{\"commun_yes\": \"" + std::string(2 << 20, 'x') + "\"}", "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        LanguageManager::destroyInstance();
        english(c.table);
        EXPECT_EQ(text("commun_yes"), "commun_yes");
        EXPECT_TRUE(log.contains(c.says)) << c.says;
    }
}
