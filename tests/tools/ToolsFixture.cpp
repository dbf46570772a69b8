/*
 * Puts pictures of known sizes and one sound file in place before the engine set-up runs, then
 * lets a test act on the scene by sending touches to the runner's event dispatcher. Touches aimed
 * at a node go through its centre in world space. Sounds are checked by filtering the calls the
 * null audio backend recorded. The second fixture reads resources from a directory named by the
 * environment and turns captured log lines into test failures.
 */
#include "ToolsFixture.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>

namespace test {
void ToolsFixture::SetUp() {
    resources.picture("tools_chalk.png", CHALK_W, CHALK_H);
    resources.picture("tools_eraser.png", ERASER_W, ERASER_H);
    const char* actions[] = {"actions_prev.png", "actions_next.png", "actions_zoom.png",
                             "actions_trash.png", "actions_settings.png"};
    for (int i = 0; i < 5; ++i) {
        resources.picture(actions[i], ACTION_W[i], ACTION_H[i]);
    }
    // Index 2 is the zoom picture, so both of its states measure 50 by 48.
    resources.picture("actions_zoom_selected.png", ACTION_W[2], ACTION_H[2]);
    resources.write("sounds/bin.wav", "RIFF");
    EngineFixture::SetUp();
}

void ToolsFixture::down(float x, float y, int id) {
    runner().getEventDispatcher().touchBegan(id, {x, y});
}
void ToolsFixture::move(float x, float y, int id) {
    runner().getEventDispatcher().touchMoved(id, {x, y});
}
void ToolsFixture::up(float x, float y, int id) {
    runner().getEventDispatcher().touchEnded(id, {x, y});
}
void ToolsFixture::cancel(float x, float y, int id) {
    runner().getEventDispatcher().touchCancelled(id, {x, y});
}

engine::Vec2 ToolsFixture::centre(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void ToolsFixture::tap(const engine::Node* node) {
    engine::Vec2 c = centre(node);
    down(c.x, c.y);
    up(c.x, c.y);
}

std::vector<engine::NullAudioBackend::Call>
ToolsFixture::calls(engine::NullAudioBackend::Call::Kind kind, const std::string& file) const {
    auto& backend =
        dynamic_cast<engine::NullAudioBackend&>(engine::AudioEngine::getInstance().getBackend());
    // The recorded calls are matched by resolved path, so a bare file name has to go through the
    // same search paths first.
    std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
    std::vector<engine::NullAudioBackend::Call> found;
    for (const auto& call : backend.calls()) {
        if (call.kind == kind && call.path == path) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<engine::NullAudioBackend::Call> ToolsFixture::plays(const std::string& file) const {
    return calls(engine::NullAudioBackend::Call::Kind::Play, file);
}
std::vector<engine::NullAudioBackend::Call> ToolsFixture::preloads(const std::string& file) const {
    return calls(engine::NullAudioBackend::Call::Kind::Preload, file);
}

void GeneratedResources::SetUp() {
    EngineFixture::SetUp();
    const char* root = std::getenv("TABRIO_RESOURCES");
    if (!root || !*root) {
        // The skip macro returns from SetUp, so a null root never reaches the string below.
        GTEST_SKIP() << "TABRIO_RESOURCES names no generated resources";
    }
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(root) + "/");
    files.setSearchPaths({GetParam(), "images"});
}

std::string imageSetName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    // "images-ipad" has its hyphen at 6, so the name starts at 7. Without a hyphen npos + 1 wraps
    // to 0 and keeps the whole name.
    return name.substr(name.find('-') + 1);
}

void GeneratedResources::expectNoLogLines() const {
    for (const std::string& line : log.lines()) {
        ADD_FAILURE() << line;
    }
}

} // namespace test
