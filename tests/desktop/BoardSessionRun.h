// One scripted session on the real board, headless, with its files in a folder of the
// test's: the data folder, the final scene dump, screenshot and host log.
#pragma once

#include "desktop/Script.h"

#include <filesystem>
#include <rapidjson/document.h>
#include <string>

namespace test {

// Runs `steps` (JSON array items) in `dir`/data and returns the final scene dump, an
// empty object when the session left none.
rapidjson::Document runBoardSession(const std::filesystem::path& dir, const std::string& steps,
                                    const std::string& language = "en");
rapidjson::Document runBoardSession(const std::filesystem::path& dir, const desktop::Script& script,
                                    const std::string& language);

std::string readFile(const std::filesystem::path& path);

} // namespace test
