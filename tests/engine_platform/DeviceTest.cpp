// The device language from the locale variables and the command line, and addresses
// handed to the platform: through the hook, through xdg-open, or refused.
#include "engine/platform/Device.h"

#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::Device;

namespace {

// Base fixture for tests that touch Device's static state. Resetting on both sides keeps a
// language override or an address handler set in one test from reaching the next, and also
// protects the first test from state left by other code in the same binary.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::reset(); }
    void TearDown() override { Device::reset(); }

    // Sets all four variables on each call, null for one the case treats as absent, so that no
    // locale from the shell running the tests takes part in the result.
    void setLocale(const char* all, const char* messages, const char* lang,
                   const char* language = nullptr) {
        env.set("LC_ALL", all);
        env.set("LC_MESSAGES", messages);
        env.set("LANG", lang);
        env.set("LANGUAGE", language);
    }

    test::ScopedEnv env;
};

// One row of the locale table. The name becomes part of the test's name, so it has to be unique
// and made of letters and digits.
struct LocaleCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    const char* expected;
};

class DeviceLanguage : public DeviceTest, public ::testing::WithParamInterface<LocaleCase> {};

// The expected order is LC_ALL, LC_MESSAGES, LANG. With LC_ALL unset, "FR_be" in LC_MESSAGES beats
// "en_GB" in LANG, and its language part in lower case gives "fr".
TEST_P(DeviceLanguage, FollowsTheLocaleOfMessagesInPosixOrder) {
    const LocaleCase& c = GetParam();
    setLocale(c.lcAll, c.lcMessages, c.lang, c.language);
    EXPECT_EQ(Device::getLanguageCode(), c.expected);
}

// An unusable value ends the search instead of passing it on: "1x" in LC_ALL gives "en" although
// LANG says "it". LANGUAGE is a list that counts only under a real locale: ":C:it" skips the empty
// entry and C and gives "it", while under "C" or with no locale "fr" is ignored.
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
    setLocale(nullptr, nullptr, "de_DE.UTF-8");
    Device::setLanguageOverride("FR");
    EXPECT_EQ(Device::getLanguageCode(), "fr");

    test::LogCapture log;
    // A rejected override leaves the earlier one standing, so the answer below stays "fr" and does
    // not fall back to the locale's "de".
    Device::setLanguageOverride("4x");
    EXPECT_TRUE(log.contains("ignoring language \"4x\""));
    EXPECT_EQ(Device::getLanguageCode(), "fr");

    Device::setLanguageOverride("");
    EXPECT_EQ(Device::getLanguageCode(), "de");
}

TEST_F(DeviceTest, OpenURLGoesThroughTheHandlerWhenSet) {
    std::vector<std::string> opened;
    bool answer = true;
    // The handler holds references to locals of this test and stays installed until TearDown
    // resets Device, so nothing may open an address between the two.
    Device::setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return answer;
    });
    EXPECT_TRUE(Device::openURL("mailto:parents@example.org"));
    answer = false;
    EXPECT_FALSE(Device::openURL("https://example.org/app"));

    test::LogCapture log;
    // Neither call may reach the handler, which the list of opened addresses confirms below. A
    // leading dash would be read as an option by a command-line opener.
    EXPECT_FALSE(Device::openURL(""));
    EXPECT_FALSE(Device::openURL("--help"));
    EXPECT_EQ(log.count("not an address"), 2u);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"mailto:parents@example.org", "https://example.org/app"}));
}

class DeviceOpener : public DeviceTest {
protected:
    // A PATH holding only our own xdg-open.
    void installOpener(const std::string& content) {
        std::string path = bin.write("xdg-open", content);
        ::chmod(path.c_str(), 0755);
        // Replaces PATH instead of extending it, so a desktop's real xdg-open cannot be started.
        // Scripts installed here must therefore name their interpreter by full path and use shell
        // builtins.
        env.set("PATH", bin.path().c_str());
    }
    test::TempDir bin;
};

TEST_F(DeviceOpener, WithoutXdgOpenTheAddressIsLoggedAndRefused) {
    env.set("PATH", bin.path().c_str());
    test::LogCapture log;
    EXPECT_FALSE(Device::openURL("https://example.org"));
    EXPECT_TRUE(log.contains("xdg-open is not installed"));
}

TEST_F(DeviceOpener, AnOpenerThatCannotRunIsReportedAsFailure) {
    // The literal is split because E is a hex digit and would otherwise be taken into the \x
    // escape. The file exists and is executable, so the lookup succeeds and the failure comes from
    // running it.
    installOpener("\x7f"
                  "ELF not really");
    test::LogCapture log;
    EXPECT_FALSE(Device::openURL("https://example.org"));
    EXPECT_TRUE(log.contains("cannot start"));
}

// Reads what the fake opener writes into a FIFO; blocks until it has written and closed.
std::string readFifo(const std::string& path) {
    // Non-blocking, because a plain open for reading would wait for a writer without any time
    // limit if the opener did not start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    std::string got;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Generous bound only so that a broken opener fails the test instead of hanging.
        if (::poll(&p, 1, 60000) <= 0) {
            ADD_FAILURE() << "the opener never wrote";
            break;
        }
        char buf[256];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, static_cast<size_t>(n));
        } else if (n == 0 && !got.empty()) {
            // End of file counts only once data has arrived, since a read with no writer connected
            // also returns 0.
            break;
        }
    }
    ::close(fd);
    return got;
}

TEST_F(DeviceOpener, XdgOpenGetsTheAddressAsOneArgumentWithoutAShell) {
    std::string fifo = bin.path() + "args";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The script writes the argument count and then each argument, all closed by a bar. An address
    // split at its space would begin with "2|" instead of "1|".
    installOpener("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + fifo + "'\n");

    // Holds a space, quotes, a command substitution, a semicolon and backticks, so a shell
    // anywhere on the way would change the text that arrives.
    const std::string url = "https://example.org/a b?x='1'&y=$(touch pwned);echo `id`";
    ASSERT_TRUE(Device::openURL(url));
    EXPECT_EQ(readFifo(fifo), "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

} // namespace
