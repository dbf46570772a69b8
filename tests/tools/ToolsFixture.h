// A running scene on a fresh store and a resource root of plain pictures whose sizes
// the tests know, with touches in scene points and the recorded sound calls.
#pragma once

#include "engine/platform/NullAudioBackend.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ScratchResources.h"

#include <string>
#include <vector>

namespace test {

class ToolsFixture : public EngineFixture {
protected:
    // Picture sizes; every one differs, so a layout that mixes them up shows.
    static constexpr int CHALK_W = 30, CHALK_H = 110;
    static constexpr int ERASER_W = 140, ERASER_H = 70;
    static constexpr int ACTION_W[5] = {40, 42, 50, 46, 60};
    static constexpr int ACTION_H[5] = {44, 44, 48, 40, 52};

    void SetUp() override;

    void down(float x, float y, int id = 1);
    void move(float x, float y, int id = 1);
    void up(float x, float y, int id = 1);
    void cancel(float x, float y, int id = 1);
    // The centre of a node's content, in scene points.
    static engine::Vec2 centre(const engine::Node* node);
    // Down and up at the node's centre.
    void tap(const engine::Node* node);

    // The sound engine's recorded plays of `file` (a name the search paths resolve).
    std::vector<engine::NullAudioBackend::Call> plays(const std::string& file) const;
    std::vector<engine::NullAudioBackend::Call> preloads(const std::string& file) const;

    ScratchResources resources;

private:
    std::vector<engine::NullAudioBackend::Call> calls(engine::NullAudioBackend::Call::Kind kind,
                                                      const std::string& file) const;
};

// The build's generated resources (environment TABRIO_RESOURCES) through one image set's
// directory, the parameter; skipped when the environment names none.
class GeneratedResources : public EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override;
    // Every log line is a failure: a picture or sound the control asked for is missing.
    void expectNoLogLines() const;

    // Only its writable directory and fresh store are used.
    ScratchResources store;
    LogCapture log;
};

inline constexpr const char* IMAGE_SETS[] = {"images-iphone", "images-ipad", "images-ipadhd"};
// "images-ipad" gives "ipad".
std::string imageSetName(const ::testing::TestParamInfo<const char*>& info);

} // namespace test
