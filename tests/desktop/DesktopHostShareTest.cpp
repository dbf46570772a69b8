// Sharing on the desktop: whether the pictures folder can take a drawing, and the copy
// under a time-stamped name of its own, told in a toast.
#include "DesktopHostFixture.h"
#include "desktop/PicturesFolder.h"
#include "host/HostLogSink.h"
#include "settings/LanguageManager.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using desktop::DesktopHost;
using desktop::PicturesFolder;
namespace fs = std::filesystem;

namespace {

// "Tabrio 2026-12-22 20-31-05.png", any digits.
bool isTimeStamped(const std::string& name) {
    // A zero in the shape stands for any digit, and every other character must match exactly. A
    // numbered name such as one ending in " (2).png" is longer and already fails on its size.
    const std::string shape = "Tabrio 0000-00-00 00-00-00.png";
    if (name.size() != shape.size()) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // may hold.
        bool ok = shape[i] == '0' ? std::isdigit(static_cast<unsigned char>(name[i])) != 0
                                  : name[i] == shape[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Members are built in the order they are declared, so dir must come before the paths made from
// it. Its path ends in a slash, which is why names are appended directly.
class Share : public test::DesktopHostFixture {
protected:
    test::TempDir dir;
    std::string pictures = dir.path() + "Pictures";
    std::string folder = pictures + "/Tabrio";
    test::ScopedEnv env;

    // The variables are set in the constructor because the base SetUp creates the host, which must
    // already find the test's folders and not the user's own.
    Share() {
        env.set("XDG_PICTURES_DIR", pictures.c_str());
        // No desktop's user folders unless a test writes them.
        env.set("XDG_CONFIG_HOME", (dir.path() + "config").c_str());
        env.set("HOME", (dir.path() + "home").c_str());
    }
    void SetUp() override {
        test::DesktopHostFixture::SetUp();
        // This makes data/ the app's own folder. It comes after the base SetUp, which starts the
        // engine. The tests on removing the source picture depend on it.
        engine::FileUtils::getInstance().setWritablePath(dir.path() + "data/");
    }

    // Builds the expected toast from the text of the current language and the test's folder, using
    // the host's own fill().
    std::string text(const char* key) {
        return DesktopHost::fill(LanguageManager::getInstance().getStringForKey(key), folder);
    }
    std::vector<std::string> filesIn(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path)) {
            names.push_back(e.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted to make the result
        // repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Share, IsPossibleWhenThePicturesFolderCanBeWritten) {
    EXPECT_TRUE(host::HostActivity::fromCPPCanShare());
    // Asking whether sharing is possible also creates the folder, with its missing parent.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(filesIn(folder).empty()) << "the write probe is left behind";
}

TEST_F(Share, IsNotPossibleWhenAFileStandsWhereAFolderShould) {
    // Root may write anywhere, so a regular file in the way is what makes it fail.
    for (const std::string& blocked : {folder, pictures}) {
        // Clears what the round before left. After the first round Pictures is a folder, and a
        // file of that name could not be written over it.
        fs::remove_all(pictures);
        // Cutting off the length of dir.path() leaves the relative name: "Pictures/Tabrio" in the
        // first round, "Pictures" in the second.
        dir.write(blocked.substr(dir.path().size()), "not a folder");
        EXPECT_FALSE(host::HostActivity::fromCPPCanShare()) << blocked;
    }
}

TEST_F(Share, ThePicturesFolderIsTheDesktopsThenTheXdgVariableThenTheHomeOne) {
    std::string home = dir.path() + "home";
    EXPECT_EQ(PicturesFolder::location(), folder);
    // A relative path and an empty value both count as unset, so the location falls back to
    // Pictures under HOME.
    for (const char* unusable : {"relative/Pictures", ""}) {
        test::ScopedEnv relative;
        relative.set("XDG_PICTURES_DIR", unusable);
        EXPECT_EQ(PicturesFolder::location(), home + "/Pictures/Tabrio");
    }
    // The constructor pointed XDG_CONFIG_HOME at config, so this is the desktop's own list of user
    // folders. It comes first in the order, and $HOME inside it must be expanded.
    dir.write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                       "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
    EXPECT_EQ(PicturesFolder::location(), home + "/Images/Tabrio");
    // For display the home part is shortened to a tilde, while location() keeps the full path.
    EXPECT_EQ(PicturesFolder::displayName(home + "/Images/Tabrio"), "~/Images/Tabrio");
}

TEST_F(Share, CopiesTheDrawingUnderATimeStampedNameAndSaysWhere) {
    // The source lies under data/, the writable path, so it is the app's own temporary picture and
    // goes once it is copied.
    std::string source = dir.write("data/share.png", "PNG bytes");
    host::HostActivity::fromCPPShare(source);
    frames(2); // written in the background, told in the next frame
    std::vector<std::string> names = filesIn(folder);
    // This must stop the test on failure, because names[0] is read next.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(isTimeStamped(names[0])) << names[0];
    EXPECT_EQ(test::readFile(folder + "/" + names[0]), "PNG bytes");
    EXPECT_EQ(overlay().getToastText(), text(DesktopHost::SHARED_KEY));
    EXPECT_NE(overlay().getToastText().find(folder), std::string::npos);

    EXPECT_FALSE(fs::exists(source)) << "the app's share picture outlives the share";

    // The second share may fall in the same second as the first. Two files must result in either
    // case, by a later time stamp or by an added number.
    host::HostActivity::fromCPPShare(dir.write("data/share.png", "PNG bytes"));
    frames(2);
    EXPECT_EQ(filesIn(folder).size(), 2u) << "a second share keeps the first";
}

TEST_F(Share, APictureFromOutsideTheAppsOwnFolderIsLeftWhereItIs) {
    // The second name begins with data/ but resolves to a file beside it. Comparing only the start
    // of the path would take it for the app's own picture and delete it.
    for (std::string name : {"elsewhere.png", "data/../outside.png"}) {
        std::string source = dir.write(name, "PNG bytes");
        // The path is passed with its ".." still in it, so that resolving it is left to the host.
        host::HostActivity::fromCPPShare(dir.path() + name);
        frames(2);
        EXPECT_TRUE(fs::exists(source)) << name;
    }
}

TEST_F(Share, ATakenNameGetsANumber) {
    fs::create_directories(folder);
    std::tm t{};
    // Years count from 1900 and months from 0, so 11 is December.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 22;
    t.tm_hour = 20;
    t.tm_min = 31;
    t.tm_sec = 5;
    // A negative value lets mktime work out whether summer time applies, so the hour stays 20 in
    // any time zone.
    t.tm_isdst = -1;
    std::time_t when = std::mktime(&t);
    for (const char* expected :
         {"Tabrio 2026-12-22 20-31-05.png", "Tabrio 2026-12-22 20-31-05 (2).png",
          "Tabrio 2026-12-22 20-31-05 (3).png"}) {
        // Asking for a free name does not take it. The copy written on the next line does, with
        // the same time, so each round finds one more name in use: none, then the plain one, then
        // also "(2)".
        EXPECT_EQ(PicturesFolder::freeName(folder, when), expected);
        // An empty result would mean that the copy failed.
        EXPECT_FALSE(PicturesFolder::writeCopy(folder, {'x'}, when).empty());
    }
}

TEST_F(Share, AFailedCopySaysSoAndWritesNothing) {
    // First way to fail: there is no picture to read.
    host::HostActivity::fromCPPShare(dir.path() + "missing.png");
    frames(2);
    EXPECT_EQ(overlay().getToastText(), text(DesktopHost::COPY_FAILED_KEY));

    // Second way to fail: the picture exists, but a file stands where its folder should be.
    dir.write("Pictures/Tabrio", "not a folder");
    host::HostActivity::fromCPPShare(dir.write("share.png", "PNG bytes"));
    frames(2);
    EXPECT_EQ(overlay().getToastText(), text(DesktopHost::COPY_FAILED_KEY));
}

TEST_F(Share, TheToastTextsNameTheFolderInBothLanguages) {
    for (const char* lang : {"en", "fr"}) {
        engine::Device::setLanguageOverride(lang);
        // The texts belong to the language manager's instance, so it is dropped to make the next
        // getInstance() pick up the new language.
        LanguageManager::destroyInstance();
        for (const char* key : {DesktopHost::SHARED_KEY, DesktopHost::COPY_FAILED_KEY}) {
            std::string raw = LanguageManager::getInstance().getStringForKey(key);
            // A text equal to its own key counts as not translated.
            EXPECT_NE(raw, key) << lang;
            EXPECT_NE(text(key).find(folder), std::string::npos) << lang << " " << key;
        }
    }
}

TEST_F(Share, EveryCallGoesToTheHostLogWithTheRealAnswer) {
    struct Lines : host::HostLogSink {
        // The line is only a view, so it is copied into a string that can be read after the call.
        void writeLine(std::string_view line) override { lines.emplace_back(line); }
        std::vector<std::string> lines;
    };
    auto log = std::make_shared<Lines>();
    auto logged = DesktopHost::create(log, false);
    host::HostActivity::setBackend(logged);
    // A file in place of the folder makes the true answer false, which shows that the log holds
    // the host's answer and not a fixed one.
    dir.write("Pictures", "not a folder");
    EXPECT_FALSE(host::HostActivity::fromCPPCanShare());
    host::HostActivity::fromCPPToast("hi", false);
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_NE(log->lines[0].find(R"("method":"fromCPPCanShare")"), std::string::npos);
    EXPECT_NE(log->lines[0].find(R"("result":false)"), std::string::npos);
    EXPECT_NE(log->lines[1].find(R"("args":["hi",false])"), std::string::npos);
}

TEST(DesktopHostFill, PutsTheValueInPlaceOfThePlaceholderLiterally) {
    // The value holds a "%s" of its own, which must come through as it is: the value is neither
    // used as a format nor searched again.
    EXPECT_EQ(DesktopHost::fill("in %s now", "~/A %d %s"), "in ~/A %d %s now");
    EXPECT_EQ(DesktopHost::fill("no placeholder", "x"), "no placeholder");
}

} // namespace
