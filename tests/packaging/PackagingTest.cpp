// Tabrio as a packager ships it: `cmake --install` into a temporary prefix and the
// Debian package unpacked into a scratch root. Each installed program runs a session
// from another directory, with nothing pointing it at the build's resources, and draws
// the same board as the build's program.
#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// A variable that is not set records a failure naming it but does not stop the test. The empty
// string returned instead avoids building a std::string from null, which is undefined.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    EXPECT_TRUE(value) << name << " names what the test needs";
    return value ? value : "";
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens it again. The text it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

struct Outcome {
    // Stays -1 when popen fails, so a command that never started cannot pass for exit code 0.
    int code = -1;
    std::string output; // standard output and error
};

// Runs `command` in `dir` without TABRIO_RESOURCES, so that nothing points the program
// at the build's resources.
Outcome run(const std::string& command, const std::string& dir) {
    // `command` goes in as shell text, so callers must quote each path themselves. If `dir` cannot
    // be entered, && skips the program and the line ends with a non-zero code.
    std::string line =
        "cd " + shellQuoted(dir) + " && env -u TABRIO_RESOURCES " + command + " 2>&1";
    Outcome r;
    if (std::FILE* p = ::popen(line.c_str(), "r")) {
        std::array<char, 512> buf;
        // fgets hands over at most 511 characters at a time, so a longer line arrives in pieces
        // that join up again here. Reading to the end before pclose keeps the program from being
        // cut off while it still writes.
        while (std::fgets(buf.data(), buf.size(), p)) {
            r.output += buf.data();
        }
        int status = ::pclose(p);
        // pclose returns a wait status, not the exit code, which has to be extracted. An end by
        // signal has no exit code and gives -1.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

// The demo session's last frame as `program` draws it, run from `dir`.
engine::Ptr<engine::Image> screenshot(const std::string& program, const std::string& dir) {
    // The picture and the data folder both lie in `dir`, so each run needs a folder of its own to
    // start without another run's files.
    std::string shot = dir + "/shot.png";
    Outcome r =
        run(shellQuoted(program) + " --headless --script " + shellQuoted(env("TABRIO_SESSION")) +
                " --data-dir " + shellQuoted(dir + "/data") + " --screenshot " + shellQuoted(shot),
            dir);
    // Does not stop the test, so the program's output is reported and the caller still gets
    // whatever could be loaded. expectSamePicture refuses a null image.
    EXPECT_EQ(r.code, 0) << r.output;
    return engine::Image::createFromFile(shot);
}

// The ASSERT macros leave only this function, not the test that called it. Width and height are
// compared first because std::equal takes its length from `a` alone and would read past the end of
// a smaller `b`.
void expectSamePicture(const engine::Image* a, const engine::Image* b) {
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getWidth(), b->getWidth());
    ASSERT_EQ(a->getHeight(), b->getHeight());
    EXPECT_TRUE(std::equal(a->getData(), a->getData() + a->getDataSize(), b->getData()))
        << "the installed program draws another board";
}

// The build's program draws the reference once for the whole suite.
class Packaged : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite derived from the fixture, so Install and Deb each
    // get their own scratch folder and reference. Names are appended directly to path(), which is
    // therefore taken to end in a separator.
    static void SetUpTestSuite() {
        scratch = new test::TempDir;
        fs::create_directories(scratch->path() + "build-run");
        reference = screenshot(env("TABRIO_BINARY"), scratch->path() + "build-run");
    }
    static void TearDownTestSuite() {
        reference = nullptr;
        delete scratch;
    }

    // A fresh folder to run from, far from the build.
    std::string elsewhere(const std::string& name) {
        std::string dir = scratch->path() + name;
        fs::create_directories(dir);
        return dir;
    }

    static inline test::TempDir* scratch = nullptr;
    static inline engine::Ptr<engine::Image> reference;
};

class Install : public Packaged {
protected:
    // This hides the base function and GoogleTest calls only this one, so the base must be called
    // first to create `scratch`. The teardown is inherited. The install runs once; its outcome is
    // kept so that each test can assert it before relying on the prefix.
    static void SetUpTestSuite() {
        Packaged::SetUpTestSuite();
        prefix = scratch->path() + "prefix";
        installed =
            run(shellQuoted(env("CMAKE_COMMAND")) + " --install " +
                    shellQuoted(env("TABRIO_BUILD_DIR")) + " --prefix " + shellQuoted(prefix),
                scratch->path());
    }
    static inline std::string prefix;
    static inline Outcome installed;
};

TEST_F(Install, LaysTheProgramOutAsADesktopProgram) {
    ASSERT_EQ(installed.code, 0) << installed.output;
    for (const char* file :
         {"bin/tabrio", "share/tabrio/languages/en.json", "share/tabrio/sounds/bin.wav",
          "share/tabrio/fonts/Chocolate Covered Raindrops.ttf",
          "share/applications/org.tabrio.Tabrio.desktop",
          "share/metainfo/org.tabrio.Tabrio.metainfo.xml", "share/man/man6/tabrio.6.gz",
          "share/doc/tabrio/LICENSE", "share/doc/tabrio/copyright",
          "share/icons/hicolor/scalable/apps/tabrio.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    }
    // Decoding each icon catches a picture filed under the wrong size: the one in 16x16 must
    // really measure 16 by 16.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string side = std::to_string(size);
        auto icon = engine::Image::createFromFile(prefix + "/share/icons/hicolor/" + side + "x" +
                                                  side + "/apps/tabrio.png");
        ASSERT_TRUE(icon) << side;
        EXPECT_EQ(icon->getWidth(), size);
        EXPECT_EQ(icon->getHeight(), size);
    }
    EXPECT_FALSE(fs::exists(prefix + "/share/tabrio/.stamp")) << "the build's own files";
}

TEST_F(Install, RunsFromAnotherDirectoryAndDrawsWhatTheBuildDraws) {
    ASSERT_EQ(installed.code, 0) << installed.output;
    auto shot = screenshot(prefix + "/bin/tabrio", elsewhere("installed-run"));
    expectSamePicture(shot.get(), reference.get());

    Outcome version = run(shellQuoted(prefix + "/bin/tabrio") + " --version", elsewhere("version"));
    EXPECT_EQ(version.code, 0);
    // The whole output must match, newline included. As run() merges standard error into it, a
    // stray warning would fail this too.
    EXPECT_EQ(version.output, "tabrio " + env("TABRIO_VERSION") + "\n");
}

TEST_F(Install, TheDesktopEntryAndTheMetainfoValidate) {
    ASSERT_EQ(installed.code, 0) << installed.output;
    Outcome desktop = run(shellQuoted(env("DESKTOP_FILE_VALIDATE")) + " " +
                              shellQuoted(prefix + "/share/applications/org.tabrio.Tabrio.desktop"),
                          scratch->path());
    EXPECT_EQ(desktop.code, 0) << desktop.output;
    // The validator can print hints and still exit with 0, so the exit code alone would let them
    // through.
    EXPECT_EQ(desktop.output, "") << "hints are worth fixing too";
    Outcome metainfo =
        run(shellQuoted(env("APPSTREAMCLI")) + " validate --no-net " +
                shellQuoted(prefix + "/share/metainfo/org.tabrio.Tabrio.metainfo.xml"),
            scratch->path());
    EXPECT_EQ(metainfo.code, 0) << metainfo.output;
}

TEST_F(Install, AProgramAwayFromItsResourcesSaysSoAndFails) {
    ASSERT_EQ(installed.code, 0) << installed.output;
    std::string lonely = elsewhere("lonely") + "/tabrio";
    // Only the executable is copied, so the share folder that the install put beside bin is not
    // there to be found.
    fs::copy_file(prefix + "/bin/tabrio", lonely);
    std::string session = " --headless --script " + shellQuoted(env("TABRIO_SESSION"));
    struct Case {
        std::string arguments;
        std::string said;
    };
    // The first case names no resources at all; the other two name the scratch folder, which holds
    // none at its top. The last also drops the headless session, so the refusal must come in an
    // ordinary start as well.
    for (const Case& c :
         {Case{session, "no pictures, fonts or texts found"},
          Case{session + " --resources " + shellQuoted(scratch->path()), "--resources: "},
          Case{"--resources " + shellQuoted(scratch->path()), "--resources: "}}) {
        Outcome r = run(shellQuoted(lonely) + " " + c.arguments, scratch->path());
        // Exactly 1 is expected, which tells a reported error from a crash: a segmentation fault
        // would show as 139 or -1.
        EXPECT_EQ(r.code, 1) << c.arguments;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
}

class Deb : public Packaged {};

TEST_F(Deb, InstallsIntoAScratchRootAndItsProgramRuns) {
    std::string out = elsewhere("deb");
    Outcome packaged = run(shellQuoted(env("CPACK_COMMAND")) + " -G DEB --config " +
                               shellQuoted(env("TABRIO_BUILD_DIR") + "/CPackConfig.cmake") +
                               " -B " + shellQuoted(out),
                           out);
    ASSERT_EQ(packaged.code, 0) << packaged.output;
    std::string deb;
    // The package's file name is not known here, so it is found by extension. Only the top level
    // of the folder is searched, not CPack's working folders below it.
    for (const auto& e : fs::directory_iterator(out)) {
        if (e.path().extension() == ".deb") {
            deb = e.path().string();
        }
    }
    ASSERT_FALSE(deb.empty()) << packaged.output;

    // Prints just the Depends field. Version limits may follow each name there, hence the search
    // for substrings rather than a comparison of the whole field.
    Outcome depends =
        run(shellQuoted(env("DPKG_DEB")) + " -f " + shellQuoted(deb) + " Depends", out);
    for (const char* library : {"libsdl2-2.0-0", "libpng16-16", "libfreetype6", "libsqlite3-0"}) {
        EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;
    }

    std::string root = elsewhere("root");
    // -x only extracts the files: nothing is registered with dpkg, no maintainer script runs and
    // no dependency is fetched, so the libraries must already be on the machine.
    Outcome unpacked = run(
        shellQuoted(env("DPKG_DEB")) + " -x " + shellQuoted(deb) + " " + shellQuoted(root), out);
    ASSERT_EQ(unpacked.code, 0) << unpacked.output;
    // The package installs under /usr, but here that lies inside the scratch root. A program
    // looking only in the real /usr/share would miss the resources unpacked with it.
    auto shot = screenshot(root + "/usr/bin/tabrio", elsewhere("deb-run"));
    expectSamePicture(shot.get(), reference.get());
}

} // namespace
