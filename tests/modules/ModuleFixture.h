// A running scene on a screen 600 points high (glyph scale 600/768), with scratch
// pictures for every glyph and module image, the font and both string tables, and
// touches on a node's centre.
#pragma once

#include "engine/scene/Node.h"
#include "support/EngineFixture.h"
#include "support/ScratchResources.h"

#include <string>

namespace test {

// Picture sizes of the scratch glyphs: each kind has its own width, so a glyph's box
// tells which picture it shows.
struct GlyphPicture {
    int w, h;
};
inline constexpr GlyphPicture DIGIT{20, 28};
inline constexpr GlyphPicture CAPITAL_CURSIVE{30, 53};
inline constexpr GlyphPicture LOWERCASE_CURSIVE{22, 53};
inline constexpr GlyphPicture CAPITAL_SCRIPT{24, 46};
inline constexpr GlyphPicture LOWERCASE_SCRIPT{16, 46};

class ModuleFixture : public EngineFixture {
protected:
    // The visible screen is 1024 x 600 points.
    static constexpr float SCALE = 600.0f / 768.0f;
    static constexpr int WIDTH = 1024, HEIGHT = 600;

    void SetUp() override;
    // Sets the device language and forgets the loaded string table.
    static void useLanguage(const std::string& code);

    // The picture file a sprite shows; empty for any other node.
    static std::string imageOf(const engine::Node* node);
    static std::string imageOf(const engine::Ptr<engine::Node>& node) {
        return imageOf(node.get());
    }

    // A finger put down on (and lifted from) the centre of the node.
    void press(engine::Node* node, int finger = 0);
    void release(engine::Node* node, int finger = 0);
    void tap(engine::Node* node, int finger = 0) {
        press(node, finger);
        release(node, finger);
    }

    ScratchResources resources;
};

} // namespace test
