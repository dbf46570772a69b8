// Resource lookup through the search paths, whole-file reads, the writable directory
// and atomic writes, including a write that fails halfway.
#include "engine/platform/FileUtils.h"

#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files().reset();
        files().setResourceRoot(dir.path());
    }
    void TearDown() override { files().reset(); }
    static FileUtils& files() { return FileUtils::getInstance(); }

    // Names in the directory, to see that no temporary file was left behind.
    std::vector<std::string> entries(const std::string& sub = "") const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() + sub)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
};

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    dir.write("images-ipad/a.png", "ipad");
    dir.write("images/a.png", "images");
    dir.write("images/b.png", "b");
    dir.write("fonts/f.ttf", "font");
    // A directory of the same name is not a file.
    std::filesystem::create_directories(dir.path() + "images-ipadhd/b.png");
    files().setSearchPaths({"images-ipadhd", "images-ipad", "images"});

    const std::pair<const char*, std::string> cases[] = {
        {"a.png", dir.path() + "images-ipad/a.png"},
        {"b.png", dir.path() + "images/b.png"},
        {"fonts/f.ttf", dir.path() + "fonts/f.ttf"}, // the resource root comes last
        {"missing.png", ""},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(files().fullPathForFilename(name), expected) << name;
        EXPECT_EQ(files().isFileExist(name), !expected.empty()) << name;
    }
    EXPECT_EQ(files().getStringFromFile("a.png"), "ipad");
    EXPECT_EQ(files().getSearchPaths()[0], "images-ipadhd/");
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsIs) {
    test::TempDir other;
    std::string elsewhere = other.write("x.png", "other");
    dir.write("images/x.png", "images");

    files().setSearchPaths({other.path(), "images"});
    EXPECT_EQ(files().fullPathForFilename("x.png"), elsewhere);

    std::string own = dir.path() + "images/x.png";
    EXPECT_EQ(files().fullPathForFilename(own), own);
    EXPECT_EQ(files().fullPathForFilename(dir.path() + "nothing.png"), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsTextAndBytes) {
    std::string content(100000, '\0');
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7);
    }
    dir.write("blob.bin", content);

    EXPECT_EQ(files().getStringFromFile("blob.bin"), content);
    auto bytes = files().getDataFromFile("blob.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);

    test::LogCapture log;
    EXPECT_FALSE(files().getDataFromFile("missing.bin"));
    EXPECT_TRUE(log.contains("cannot find missing.bin"));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgAndIsCreated) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"set", dir.path() + "xdg", "xdg/tabrio/"},
        {"unset", std::nullopt, "home/.local/share/tabrio/"},
        {"empty", "", "home/.local/share/tabrio/"},
        {"relative", "relative/dir", "home/.local/share/tabrio/"},
    };
    for (const auto& c : cases) {
        test::ScopedEnv env;
        env.set("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        env.set("HOME", (dir.path() + "home").c_str());

        std::string path = files().getWritablePath();
        EXPECT_EQ(path, dir.path() + c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(path)) << c.name;
    }
}

TEST_F(FileUtilsTest, WritablePathOverrideIsCreatedAndEmptyRestoresTheDefault) {
    test::ScopedEnv env;
    env.set("XDG_DATA_HOME", (dir.path() + "xdg").c_str());

    files().setWritablePath(dir.path() + "custom/nested");
    std::string path = files().getWritablePath();
    EXPECT_EQ(path, dir.path() + "custom/nested/");
    EXPECT_TRUE(std::filesystem::is_directory(path));

    files().setWritablePath("");
    EXPECT_EQ(files().getWritablePath(), dir.path() + "xdg/tabrio/");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
    std::string target = dir.write("save.png", "old");
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, std::string("new content")));
    EXPECT_EQ(test::readFile(target), "new content");
    ASSERT_TRUE(FileUtils::writeFileAtomically(dir.path() + "fresh.png", std::string()));
    EXPECT_EQ(entries(), (std::vector<std::string>{"fresh.png", "save.png"}));
}

// The file-size limit makes the kernel cut the write short and then refuse it, a real
// failure in the middle of the data (as a full disk would give).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(FileUtilsTest, AtomicWriteFailingMidwayKeepsTheOldFile) {
    std::string target = dir.write("save.png", "the good drawing");
    std::string big(64 * 1024, 'x');
    test::LogCapture log;
    bool written;
    {
        FileSizeLimit limit(4096);
        written = FileUtils::writeFileAtomically(target, big);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(test::readFile(target), "the good drawing");
    EXPECT_EQ(entries(), std::vector<std::string>{"save.png"});
    EXPECT_TRUE(log.contains("write failed: " + std::string(std::strerror(EFBIG))));
}

TEST_F(FileUtilsTest, AtomicWriteReportsTheFailingStep) {
    dir.write("folder/inside.txt", "kept");
    const std::pair<std::string, const char*> cases[] = {
        {dir.path() + "no/such/dir/file.txt", "cannot create a temporary file"},
        {dir.path() + "folder", "rename failed"}, // a directory with files in the way
        {dir.path() + "folder/", "no file name"},
    };
    for (const auto& [target, reason] : cases) {
        test::LogCapture log;
        EXPECT_FALSE(FileUtils::writeFileAtomically(target, std::string("data"))) << target;
        EXPECT_TRUE(log.contains(reason)) << target;
    }
    EXPECT_EQ(test::readFile(dir.path() + "folder/inside.txt"), "kept");
    EXPECT_EQ(entries(), std::vector<std::string>{"folder"});
    EXPECT_EQ(entries("folder"), std::vector<std::string>{"inside.txt"});
}

} // namespace
