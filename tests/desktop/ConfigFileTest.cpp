// Parents' configuration files: "key = value" lines read strictly, the user's file over
// the system's, and the command line's switches kept on whatever the files say.
#include "desktop/ConfigFile.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using desktop::ConfigFile;
using desktop::ConfigSettings;
using desktop::Options;

namespace {

// An empty optional means the text does not mention the setting, which differs from setting it to
// false. That difference lets one file leave a decision to another.
struct GoodCase {
    const char* name;
    const char* text;
    std::optional<bool> kiosk;
    std::optional<bool> fullscreen;
};

class ConfigParse : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ConfigParse, ReadsTheSettingsItNames) {
    const GoodCase& c = GetParam();
    ConfigSettings s;
    std::string error;
    ASSERT_TRUE(ConfigFile::parse(c.text, "tabrio.conf", s, error)) << error;
    EXPECT_EQ(s.kiosk, c.kiosk);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made only of letters, digits or underscores. In the last case, "\t kiosk\t=  true \r\n" has to
// give true: blanks around key and value are dropped, and so is the carriage return.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigParse,
    ::testing::Values(GoodCase{"Empty", "", std::nullopt, std::nullopt},
                      GoodCase{"CommentsAndBlankLines", "# parents only\n\n   \n# kiosk = true\n",
                               std::nullopt, std::nullopt},
                      GoodCase{"Both", "kiosk = true\nfullscreen=false\n", true, false},
                      GoodCase{"SpacesTabsAndCrlf", "\t kiosk\t=  true \r\n", true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* text;
    const char* says;
};

TEST(ConfigFile, RefusesAnythingElseNamingTheFileAndLine) {
    const BadCase cases[] = {
        {"kiosk", "tabrio.conf:1: expected \"key = value\""},
        {"# fine\nkisok = true", "tabrio.conf:2: unknown setting \"kisok\""},
        {"kiosk = yes", "tabrio.conf:1: kiosk is true or false, not \"yes\""},
        {"kiosk = True", "kiosk is true or false"},
        {"kiosk =", "kiosk is true or false, not \"\""},
        {"kiosk = true # on", "not \"true # on\""},
        {"kiosk = true\nkiosk = false", "tabrio.conf:2: \"kiosk\" is set twice"},
        {"= true", "unknown setting \"\""},
    };
    for (const BadCase& c : cases) {
        ConfigSettings s;
        s.kiosk = false;
        std::string error;
        EXPECT_FALSE(ConfigFile::parse(c.text, "tabrio.conf", s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(s.kiosk, false) << "a refused file changes nothing: " << c.text;
    }
}

class ConfigFiles : public ::testing::Test {
protected:
    // Must stay declared before the two paths, because members are initialised in declaration
    // order and both are built from it.
    test::TempDir dir;
    std::string system = dir.path() + "etc/tabrio.conf";
    std::string user = dir.path() + "config/tabrio/tabrio.conf";

    // Takes the options by value, so the caller's copy is untouched. The system file is listed
    // before the user's, and the later file wins. On failure the message is kept in last, which a
    // later success does not clear.
    std::optional<Options> apply(Options o) {
        std::string error;
        if (!ConfigFile::apply(o, {system, user}, error)) {
            last = error;
            return std::nullopt;
        }
        return o;
    }
    std::string last;
};

TEST_F(ConfigFiles, TheUsersFileOverridesTheSystemsAndMissingFilesSetNothing) {
    // Neither file has been written yet, so this covers the case where both are missing.
    EXPECT_FALSE(apply({})->kiosk);
    dir.write("etc/tabrio.conf", "kiosk = true\nfullscreen = true\n");
    EXPECT_TRUE(apply({})->kiosk);
    dir.write("config/tabrio/tabrio.conf", "kiosk = false\n");
    auto o = apply({});
    EXPECT_FALSE(o->kiosk);
    EXPECT_TRUE(o->fullscreen) << "what the user's file leaves out, the system's decides";

    // The user's file still says kiosk = false here, yet the switch wins. A false in the incoming
    // options does not count as a choice, as the earlier calls show: there the system's file could
    // turn kiosk on.
    Options asked;
    asked.kiosk = true;
    EXPECT_TRUE(apply(asked)->kiosk) << "--kiosk stays on";
}

TEST_F(ConfigFiles, AFileThatCannotBeReadIsAnError) {
    // A directory in the file's place makes a path that exists but cannot be read as a file, which
    // must fail instead of being treated as missing.
    std::filesystem::create_directories(user);
    EXPECT_FALSE(apply({}));
    EXPECT_NE(last.find(user), std::string::npos) << last;

    // With the directory gone, the user's path is missing again, so the next error can come only
    // from the system's file.
    std::filesystem::remove(user);
    dir.write("etc/tabrio.conf", "kiosk = maybe\n");
    EXPECT_FALSE(apply({}));
    EXPECT_NE(last.find(system + ":1:"), std::string::npos) << last;
}

TEST(ConfigFile, TheUsersFileIsInTheConfigurationFolder) {
    test::ScopedEnv env;
    env.set("HOME", "/home/ann");
    env.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ConfigFile::userPath(), "/home/ann/.config/tabrio/tabrio.conf");
    env.set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(ConfigFile::userPath(), "/cfg/tabrio/tabrio.conf");
    // A relative XDG_CONFIG_HOME is ignored, giving the same path under HOME as when the variable
    // is not set.
    env.set("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(ConfigFile::userPath(), "/home/ann/.config/tabrio/tabrio.conf");
}

} // namespace
