// Resource lookup through the search paths, whole-file reads, the writable directory
// and atomic writes, including a write that fails halfway.
#include "engine/platform/FileUtils.h"

#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    // FileUtils is one object for the whole process, so search paths or a writable path set by an
    // earlier test would otherwise still apply.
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
        // Directory iteration has no defined order, so the names are sorted before tests compare
        // them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The path ends in a slash, so names are appended to it directly. As a member it outlives
    // TearDown, and the directory is still there when the singleton lets go of it.
    test::TempDir dir;
};

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    dir.write("images-ipad/a.png", "ipad");
    dir.write("images/a.png", "images");
    dir.write("images/b.png", "b");
    dir.write("fonts/f.ttf", "font");
    // A directory of the same name is not a file.
    std::filesystem::create_directories(dir.path() + "images-ipadhd/b.png");
    // For b.png the first path holds only a directory of that name, the second holds nothing, and
    // the third has the file, so images/b.png is found.
    files().setSearchPaths({"images-ipadhd", "images-ipad", "images"});

    const std::pair<const char*, std::string> cases[] = {
        {"a.png", dir.path() + "images-ipad/a.png"},
        {"b.png", dir.path() + "images/b.png"},
        {"fonts/f.ttf", dir.path() + "fonts/f.ttf"}, // the resource root comes last
        {"missing.png", ""},
        {"", ""},
    };
    // An empty expected path means not found, so the same column also gives the answer for
    // isFileExist.
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(files().fullPathForFilename(name), expected) << name;
        EXPECT_EQ(files().isFileExist(name), !expected.empty()) << name;
    }
    EXPECT_EQ(files().getStringFromFile("a.png"), "ipad");
    // Search paths are kept with a slash added at the end, whatever form the caller gave.
    EXPECT_EQ(files().getSearchPaths()[0], "images-ipadhd/");
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsIs) {
    test::TempDir other;
    std::string elsewhere = other.write("x.png", "other");
    dir.write("images/x.png", "images");

    // The first path is absolute and used as given, while "images" is taken under the resource
    // root. Both hold an x.png, so the order decides.
    files().setSearchPaths({other.path(), "images"});
    EXPECT_EQ(files().fullPathForFilename("x.png"), elsewhere);

    std::string own = dir.path() + "images/x.png";
    EXPECT_EQ(files().fullPathForFilename(own), own);
    EXPECT_EQ(files().fullPathForFilename(dir.path() + "nothing.png"), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsTextAndBytes) {
    std::string content(100000, '\0');
    // 7 and 256 share no factor, so any 256 bytes in a row take every value. The first is already
    // zero, so a read that treats the content as a C string would come back empty.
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

TEST_F(FileUtilsTest, ReadsStopAtTheirLimit) {
    // Longer than one read's chunk, so that the limit falls inside a later one.
    const std::string content(40000, 'x');
    dir.write("blob.bin", content);
    struct Case {
        size_t limit;
        bool whole;
    };
    // The limit is inclusive: 40000 bytes pass a limit of 40000 and fail one of 39999. A file over
    // it gives no value at all, not a shortened one, and 0 is a real limit, not a sign for none.
    for (const Case& c :
         {Case{40000, true}, Case{39999, false}, Case{16384, false}, Case{0, false}}) {
        test::LogCapture log;
        EXPECT_EQ(files().getStringFromFile("blob.bin", c.limit).has_value(), c.whole) << c.limit;
        EXPECT_EQ(log.contains("larger than " + std::to_string(c.limit) + " bytes"), !c.whole);
    }
    // Here the size cuts the result instead of refusing the file: 16385 gives 16385 bytes, and
    // 50000 gives the 40000 there are.
    for (size_t bytes : {size_t(33), size_t(16385), size_t(40000), size_t(50000)}) {
        auto head = files().getFileHead("blob.bin", bytes);
        ASSERT_TRUE(head) << bytes;
        EXPECT_EQ(head->size(), std::min(bytes, content.size()));
    }
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgAndIsCreated) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative values all fall back to
    // .local/share under HOME.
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

        // Nothing is reset between the cases, so the environment has to be read again on each
        // call; a path remembered from the first case would fail the second.
        std::string path = files().getWritablePath();
        EXPECT_EQ(path, dir.path() + c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(path)) << c.name;
    }
}

TEST_F(FileUtilsTest, WritablePathOverrideIsCreatedAndEmptyRestoresTheDefault) {
    test::ScopedEnv env;
    env.set("XDG_DATA_HOME", (dir.path() + "xdg").c_str());

    // Neither folder exists yet and the path lacks its final slash: the parents are created too,
    // and the slash is added.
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
    // Empty content is a valid write and leaves an empty file. The listing after it would show a
    // temporary file left by either write.
    ASSERT_TRUE(FileUtils::writeFileAtomically(dir.path() + "fresh.png", std::string()));
    EXPECT_EQ(entries(), (std::vector<std::string>{"fresh.png", "save.png"}));
}

TEST_F(FileUtilsTest, AtomicWriteFailingMidwayKeepsTheOldFile) {
    std::string target = dir.write("save.png", "the good drawing");
    std::string big(64 * 1024, 'x');
    test::LogCapture log;
    bool written;
    {
        // The content is 65536 bytes, so the write breaks off after some data is already on disk.
        // The inner block ends the limit before the checks, which may need to write output of
        // their own.
        test::FileSizeLimit limit(4096);
        written = FileUtils::writeFileAtomically(target, big);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(test::readFile(target), "the good drawing");
    EXPECT_EQ(entries(), std::vector<std::string>{"save.png"});
    EXPECT_TRUE(log.contains("write failed: " + std::string(std::strerror(EFBIG))));
}

TEST_F(FileUtilsTest, AtomicWriteReportsTheFailingStep) {
    dir.write("folder/inside.txt", "kept");
    // Each row is stopped at a different point: no folder to hold the temporary file, a target
    // that is a directory, and a path with nothing after its last slash.
    const std::pair<std::string, const char*> cases[] = {
        {dir.path() + "no/such/dir/file.txt", "cannot create a temporary file"},
        {dir.path() + "folder", "it is a directory, not a regular file"},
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

// A process id that no process has any more.
pid_t finishedProcess() {
    pid_t pid = fork();
    if (pid == 0) {
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // could print test output twice.
        _exit(0);
    }
    // An exited child keeps its process id until it is waited for, so without this call the id
    // would still look taken.
    waitpid(pid, nullptr, 0);
    return pid;
}

// A negative age gives a time in the future; -5 seconds is surely later than the start of this
// process.
void setAge(const std::string& path, std::chrono::seconds age) {
    auto then = std::filesystem::file_time_type::clock::now() - age;
    std::filesystem::last_write_time(path, then);
}

// A plain rename would put a regular file in place of a FIFO, a link or a socket, so the kind of
// the target has to be checked first. The link is judged as itself, even though it leads to a
// regular file.
TEST_F(FileUtilsTest, AtomicWriteReplacesNothingButARegularFile) {
    std::string target = dir.write("drawing.png", "the drawing");
    std::string fifo = dir.path() + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(target, dir.path() + "link");
    std::filesystem::create_symlink(dir.path() + "nowhere", dir.path() + "dangling");
    std::filesystem::create_directory(dir.path() + "empty");
    std::string socketPath = dir.path() + "socket";
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure was zeroed and the copy stops one byte short of the array, so the path always
    // ends in a zero byte.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the directory.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::pair<std::string, const char*>> cases = {
        {"fifo", "a FIFO"},       {"link", "a symbolic link"}, {"dangling", "a symbolic link"},
        {"empty", "a directory"}, {"socket", "a socket"},
    };
    // Only root can make a device node: a private twin of /dev/null.
    if (geteuid() == 0 &&
        mknod((dir.path() + "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        // Added only once mknod has succeeded, since even root may be refused, in a container for
        // instance.
        cases.push_back({"null", "a device"});
    }
    for (const auto& [name, kind] : cases) {
        test::LogCapture log;
        EXPECT_FALSE(FileUtils::writeFileAtomically(dir.path() + name, std::string("data")))
            << name;
        EXPECT_TRUE(log.contains(std::string("it is ") + kind + ", not a regular file")) << name;
        // symlink_status does not follow links. Following "link" would reach drawing.png, a
        // regular file, and fail the check although nothing was replaced.
        EXPECT_FALSE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.path() + name)))
            << name;
    }
    close(sock);
    EXPECT_EQ(test::readFile(target), "the drawing");
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() + "link"), target);
    // The write must not go through the dangling link and create the file it names.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "nowhere"));
}

TEST_F(FileUtilsTest, StaleTemporaryFilesOfEarlierRunsAreRemoved) {
    const std::string dead = std::to_string(finishedProcess());
    const std::string self = std::to_string(getpid());
    struct Case {
        std::string name;
        std::chrono::seconds age;
        bool removed;
    };
    // Removal needs three things together: a name made of a dot, the target, ".tmp.", a process id
    // and a number; a writer that no longer runs; and a time before this process started. Each row
    // that is kept breaks one of them.
    const Case cases[] = {
        {".SETTINGS_SAVE_3.png.tmp." + dead + ".0", std::chrono::hours(1), true},
        {".autosave.png.tmp." + dead + ".17", std::chrono::hours(30), true},
        // Written since this process started: another running instance may own it.
        {".SETTINGS_SAVE_4.png.tmp." + dead + ".1", std::chrono::seconds(-5), false},
        // Its writer still runs.
        {".SETTINGS_SAVE_5.png.tmp." + self + ".2", std::chrono::hours(1), false},
        // Not the shape of an atomic write's temporary file.
        {"SETTINGS_SAVE_6.png.tmp." + dead + ".3", std::chrono::hours(1), false},
        {".notes.tmp." + dead, std::chrono::hours(1), false},
        {".notes.tmp.x" + dead + ".4", std::chrono::hours(1), false},
        {"SETTINGS_SAVE_7.png", std::chrono::hours(1), false},
    };
    for (const Case& c : cases) {
        // The age is set after the write, because writing the file stamps it with the present
        // time.
        setAge(dir.write(c.name, "half a drawing"), c.age);
    }
    test::LogCapture log;
    EXPECT_EQ(FileUtils::removeStaleTemporaryFiles(dir.path()), 2);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(dir.path() + c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(log.contains("removed 2 unfinished temporary files"));
    // A directory that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(FileUtils::removeStaleTemporaryFiles(dir.path() + "missing"), 0);
}

} // namespace
