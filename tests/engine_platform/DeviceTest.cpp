// The device language from the locale variables and the command line, and addresses
// handed to the host's opener.
#include "engine/platform/Device.h"

#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Device;

namespace {

// Device keeps its state in statics shared by the whole process, so it is reset on both sides of a
// test: before, against what ran earlier, and after, for what runs next.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::reset(); }
    void TearDown() override { Device::reset(); }

    // Sets all four variables on each call, so that the locale of the machine running the tests
    // cannot leak in. A null leaves the variable unset, while "" sets it to nothing.
    void setLocale(const char* all, const char* messages, const char* lang,
                   const char* language = nullptr) {
        env.set("LC_ALL", all);
        env.set("LC_MESSAGES", messages);
        env.set("LANG", lang);
        env.set("LANGUAGE", language);
    }

    test::ScopedEnv env;
};

struct LocaleCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    const char* expected;
};

// Takes the resets and setLocale from DeviceTest and adds the parameter, which keeps the plain
// tests below out of the table's runs.
class DeviceLanguage : public DeviceTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(DeviceLanguage, FollowsTheLocaleOfMessagesInPosixOrder) {
    const LocaleCase& c = GetParam();
    setLocale(c.lcAll, c.lcMessages, c.lang, c.language);
    EXPECT_EQ(Device::getLanguageCode(), c.expected);
}

// A variable that is set decides even when it names no language: "C" or "1x" in LC_ALL gives "en"
// and LANG is not tried. LANGUAGE works differently, as a list: ":C:it" skips the empty entry and
// C, then picks "it" over the "de" of LANG.
INSTANTIATE_TEST_SUITE_P(
    Locales, DeviceLanguage,
    ::testing::Values(
        LocaleCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, "en"},
        LocaleCase{"LangOnly", nullptr, nullptr, "fr_FR.UTF-8", nullptr, "fr"},
        LocaleCase{"EmptyCountsAsUnset", "", "", "fr_CA", "", "fr"},
        LocaleCase{"LcAllFirst", "de_DE.UTF-8", "fr_FR", "en_US", nullptr, "de"},
        LocaleCase{"LcMessagesBeforeLang", nullptr, "FR_be", "en_GB", nullptr, "fr"},
        LocaleCase{"LcAllCMeansTheDefault", "C", nullptr, "fr_FR.UTF-8", nullptr, "en"},
        LocaleCase{"PosixMessagesMeanTheDefault", nullptr, "POSIX", "es_ES@euro", nullptr, "en"},
        LocaleCase{"CUtf8MeansTheDefault", "C.UTF-8", nullptr, "fr_FR", nullptr, "en"},
        LocaleCase{"NotALocaleMeansTheDefault", "1x", "", "it", nullptr, "en"},
        LocaleCase{"LanguageListComesFirst", nullptr, nullptr, "en_US.UTF-8", "fr_CA:en", "fr"},
        LocaleCase{"LanguageListSkipsNonLanguages", nullptr, nullptr, "de_DE", ":C:it", "it"},
        LocaleCase{"LanguageListIgnoredInTheCLocale", "C", nullptr, nullptr, "fr", "en"},
        LocaleCase{"LanguageListIgnoredWithoutALocale", nullptr, nullptr, nullptr, "fr", "en"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, CommandLineOverrideWinsUntilCleared) {
    // German in LANG tells the cases apart: "fr" can come only from the override, and "de" only
    // from the environment.
    setLocale(nullptr, nullptr, "de_DE.UTF-8");
    Device::setLanguageOverride("FR");
    EXPECT_EQ(Device::getLanguageCode(), "fr");

    test::LogCapture log;
    // A refused code leaves the earlier override in force; it does not clear it as "" does.
    Device::setLanguageOverride("4x");
    EXPECT_TRUE(log.contains("ignoring language \"4x\""));
    EXPECT_EQ(Device::getLanguageCode(), "fr");

    Device::setLanguageOverride("");
    EXPECT_EQ(Device::getLanguageCode(), "de");
}

TEST_F(DeviceTest, OpenURLAsksTheHostsOpenerAndSaysSoWhenThereIsNone) {
    test::LogCapture log;
    EXPECT_FALSE(Device::openURL("mailto:parents@example.org"));
    EXPECT_TRUE(
        log.contains("cannot open mailto:parents@example.org: the host installed no opener"));

    std::vector<std::string> opened;
    bool answer = true;
    // The handler holds references to both locals, so changing answer later changes what openURL
    // returns, and they must outlive the calls made through it.
    Device::setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return answer;
    });
    EXPECT_TRUE(Device::openURL("mailto:parents@example.org"));
    answer = false;
    EXPECT_FALSE(Device::openURL("https://example.org/app"));
    EXPECT_EQ(opened,
              (std::vector<std::string>{"mailto:parents@example.org", "https://example.org/app"}));
}

} // namespace
