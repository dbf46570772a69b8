// Where the program finds its resource tree: the command line, the environment, the
// installed tree beside the program, the build's tree only for the build's program, and
// a clear error instead of a black board.
#include "desktop/ResourceLocator.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using desktop::ResourceLocator;
using desktop::ResourceSearch;

namespace {

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tree : {"option", "env", "prefix/share/tabrio", "build/resources"}) {
            dir.write(std::string(tree) + "/languages/en.json", "{}");
        }
        dir.write("prefix/bin/tabrio", "");
        dir.write("build/desktop/tabrio", "");
        dir.write("empty/readme", "");
    }
    // The installed program, with the build's places compiled in.
    ResourceSearch installed() const {
        ResourceSearch s;
        s.program = at("prefix/bin/tabrio");
        s.installed = "../share/tabrio";
        s.buildProgramDir = at("build/desktop");
        s.buildTree = at("build/resources");
        return s;
    }
    std::string at(const std::string& relative) const { return dir.path() + relative; }
    std::string locate(const ResourceSearch& s) {
        error.clear();
        return ResourceLocator::locate(s, error);
    }

    test::TempDir dir;
    std::string error;
};

TEST_F(Resources, TheCommandLineThenTheEnvironmentThenBesideTheProgram) {
    ResourceSearch s = installed();
    s.option = at("option");
    s.environment = at("env");
    EXPECT_EQ(locate(s), at("option"));
    s.option.clear();
    EXPECT_EQ(locate(s), at("env"));
    s.environment.clear();
    EXPECT_EQ(locate(s), at("prefix/share/tabrio"));
}

TEST_F(Resources, TheBuildsTreeOnlyForTheProgramRunFromTheBuild) {
    ResourceSearch s = installed();
    s.program = at("build/desktop/tabrio");
    EXPECT_EQ(locate(s), at("build/resources"));

    // A copy of the program elsewhere does not fall back on the build's tree.
    s.program = at("empty/tabrio");
    EXPECT_EQ(locate(s), "");
    EXPECT_NE(error.find(at("share/tabrio") + " holds no Tabrio resources"), std::string::npos)
        << error;
    EXPECT_NE(error.find("--resources"), std::string::npos) << error;
}

TEST_F(Resources, AWrongFolderNamedIsAnErrorEvenWhenAnotherTreeIsThere) {
    struct Case {
        std::string option, environment, says;
    };
    for (const Case& c : {Case{at("empty"), "", "--resources: " + at("empty")},
                          Case{at("missing"), "", "--resources: " + at("missing")},
                          Case{"", at("empty"), "TABRIO_RESOURCES: " + at("empty")}}) {
        ResourceSearch s = installed();
        s.option = c.option;
        s.environment = c.environment;
        EXPECT_EQ(locate(s), "") << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(Resources, AProgramThatCannotTellWhereItIsSaysSo) {
    ResourceSearch s = installed();
    s.program.clear();
    EXPECT_EQ(locate(s), "");
    EXPECT_NE(error.find("cannot tell where it is"), std::string::npos) << error;
}

} // namespace
