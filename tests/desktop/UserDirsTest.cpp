// The desktop's user folders read from user-dirs.dirs without a shell: the two forms
// xdg-user-dirs writes are folders, everything a shell would expand or run is not.
#include "desktop/UserDirs.h"

#include <gtest/gtest.h>

using desktop::UserDirs;

namespace {

// The expected folder is an empty string where no line of the text may be used.
struct UserDirsCase {
    const char* name;
    const char* text;
    const char* expected;
};

class UserDirsFind : public ::testing::TestWithParam<UserDirsCase> {};

// The home folder is handed in, so the result does not depend on the account that runs the test.
TEST_P(UserDirsFind, TakesOnlyTheFormsXdgUserDirsWrites) {
    const UserDirsCase& c = GetParam();
    EXPECT_EQ(UserDirs::find(c.text, "XDG_PICTURES_DIR", "/home/ann"), c.expected);
}

// Each name becomes part of a test name, so it has to be unique and made of letters and digits.
// Among several lines for the key the last usable one counts: B replaces A, but a later $(id)
// leaves /srv/pics standing. A backslash makes the next character literal, so \$5 ends up as $5
// and is not taken for a variable. $HOME is replaced only at the start of the value and only when
// a slash or the end follows it.
INSTANTIATE_TEST_SUITE_P(
    Lines, UserDirsFind,
    ::testing::Values(
        UserDirsCase{"UnderHome", "XDG_PICTURES_DIR=\"$HOME/Images\"\n", "/home/ann/Images"},
        UserDirsCase{"Absolute", "XDG_PICTURES_DIR=\"/srv/pics\"", "/srv/pics"},
        UserDirsCase{"HomeItself", "XDG_PICTURES_DIR=\"$HOME\"", "/home/ann"},
        UserDirsCase{"AmongOthersAndComments",
                     "# comment\n\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "  XDG_PICTURES_DIR=\"$HOME/Bilder\"  \n",
                     "/home/ann/Bilder"},
        UserDirsCase{"LastLineWins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
                     "/home/ann/B"},
        UserDirsCase{"EscapesUndone", "XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" \\$5\"",
                     "/home/ann/My \"Best\" $5"},
        UserDirsCase{"NotMentioned", "XDG_MUSIC_DIR=\"$HOME/Music\"", ""},
        UserDirsCase{"OtherKeyWithTheSamePrefix", "XDG_PICTURES_DIRS=\"/x\"", ""},
        UserDirsCase{"Relative", "XDG_PICTURES_DIR=\"Pictures\"", ""},
        UserDirsCase{"Unquoted", "XDG_PICTURES_DIR=/srv/pics", ""},
        UserDirsCase{"UnclosedQuote", "XDG_PICTURES_DIR=\"/srv/pics", ""},
        UserDirsCase{"TextAfterTheQuote", "XDG_PICTURES_DIR=\"/srv\"; rm -rf ~", ""},
        UserDirsCase{"CommandSubstitution", "XDG_PICTURES_DIR=\"$(touch /tmp/x)\"", ""},
        UserDirsCase{"Backticks", "XDG_PICTURES_DIR=\"/srv/`id`\"", ""},
        UserDirsCase{"AnotherVariable", "XDG_PICTURES_DIR=\"$USER/pics\"", ""},
        UserDirsCase{"HomeNotFollowedByASlash", "XDG_PICTURES_DIR=\"$HOMEx/pics\"", ""},
        UserDirsCase{"HomeNotAtTheStart", "XDG_PICTURES_DIR=\"/a$HOME\"", ""},
        UserDirsCase{"SpacesAroundTheEquals", "XDG_PICTURES_DIR = \"/srv/pics\"", ""},
        UserDirsCase{"ABadLaterLineKeepsTheGoodOne",
                     "XDG_PICTURES_DIR=\"/srv/pics\"\nXDG_PICTURES_DIR=\"$(id)\"\n", "/srv/pics"}),
    [](const auto& info) { return std::string(info.param.name); });

// With an empty home the line would otherwise come out as /Images, a folder at the root of the
// disk, so no folder is the answer.
TEST(UserDirs, HomeIsNeededForAFolderUnderIt) {
    EXPECT_EQ(UserDirs::find("XDG_PICTURES_DIR=\"$HOME/Images\"", "XDG_PICTURES_DIR", ""), "");
}

} // namespace
