/*
 * Turns step text into a script, runs it headless with each output path set under the caller's
 * folder, and parses the resulting scene dump. Nothing is cleared between runs, so a later session
 * in that folder meets the data kept there.
 */
#include "BoardSessionRun.h"

#include "desktop/HeadlessRunner.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace test {

rapidjson::Document runBoardSession(const std::filesystem::path& dir, const std::string& steps,
                                    const std::string& language) {
    std::string error;
    auto script = desktop::Script::parse("{\"steps\": [" + steps + "]}", error);
    // A fatal assertion needs a void function, so this one only records the failure and the return
    // below keeps the null script from being dereferenced.
    EXPECT_TRUE(script) << error;
    if (!script) {
        rapidjson::Document none;
        none.SetObject();
        return none;
    }
    return runBoardSession(dir, *script, language);
}

rapidjson::Document runBoardSession(const std::filesystem::path& dir, const desktop::Script& script,
                                    const std::string& language) {
    desktop::Options o;
    o.mode = desktop::Options::Mode::Headless;
    o.language = language;
    o.dataDir = (dir / "data").string();
    o.dumpScenePath = (dir / "dump.json").string();
    o.screenshotPath = (dir / "shot.png").string();
    o.hostLogPath = (dir / "host.jsonl").string();
    rapidjson::Document dump;
    // Parse replaces this value only on success, so unreadable JSON still gives the caller an
    // object.
    dump.SetObject();
    EXPECT_EQ(desktop::HeadlessRunner::run(o, script), 0);
    dump.Parse(readFile(o.dumpScenePath).c_str());
    EXPECT_TRUE(dump.IsObject()) << "the session left no scene dump";
    return dump;
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace test
