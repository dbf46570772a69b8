// A running scene over scratch resources for the settings interface: its pictures at small
// known sizes, the app's font and an English string table whose texts name their keys, so
// that a test can work out every size and title it expects.
#pragma once

#include "engine/scene/Node.h"
#include "support/EngineFixture.h"
#include "support/ScratchResources.h"

#include <map>
#include <optional>
#include <string>

namespace test {

class SettingsUiFixture : public EngineFixture {
protected:
    // Picture sizes of the scratch set.
    static constexpr float EDGE = 4; // frame_h.png 20 x 4, frame_v.png 4 x 20
    static constexpr float EDGE_LENGTH = 20;
    static constexpr float ARROW_W = 30; // frame_arrow.png
    static constexpr float ARROW_H = 20;
    static constexpr float ICON = 40;      // settings_*.png entries, check boxes
    static constexpr float SELECTION = 60; // settings_selection.png
    static constexpr float POINT = 30;     // settings_point.png
    static constexpr float KEY = 60;       // parent_keyboard_<d>.png

    void SetUp() override;
    void TearDown() override;

    // The text the scratch table gives a key.
    static std::string text(const std::string& key);
    // Replaces the string table (kept for the rest of the test).
    void strings(const std::map<std::string, std::string>& table);

    // A completed tap (down and up) at a point in world space, or on a node's centre.
    void tap(engine::Vec2 world);
    void tapOn(const engine::Node* node);
    static engine::Vec2 centreOf(const engine::Node* node);

    std::optional<ScratchResources> resources;
};

} // namespace test
