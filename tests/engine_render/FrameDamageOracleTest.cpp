// The frame redrawn only where it changed equals the frame drawn whole, after any single
// edit of a scene of every kind of node, on either backend: what frame damage misses, or
// a backend redraws wrongly, shows here as pixels.
#include "PixelTestSupport.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gles2/Gles2Backend.h"
#include "engine/runner/FramePainter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

using namespace engine;

namespace {

// Every case draws a fresh Board once, applies one entry of EDITS, then draws again with the same
// FramePainter, which can limit that second draw to what changed since the first. A third draw,
// forced whole by invalidate(), gives the reference, so painter and backend are the same on both
// sides and no stored picture is needed. The order is fixed: the first draw gives the second
// something to update, and the second must be captured before the third replaces it.
const std::string FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Overlapping nodes with turned, scaled and sub-pixel placements, so that a rectangle
// too small by a pixel shows.
struct Board {
    Ptr<Node> root = Node::create();
    Ptr<Sprite> turned, small;
    Ptr<ColorLayer> glass;
    Ptr<Label> label;
    Ptr<RenderTarget> target;
    Ptr<Sprite> targetView; // the target's texture shown a second time, smaller and turned
    Ptr<ScrollView> scroll;

    Board() {
        root->addChild(ColorLayer::create({20, 70, 40, 255}, 64, 48));
        std::vector<Color4B> texels;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The highest index is 15 and 15 * 16 = 240 fits a byte. Red follows the column
                // and green the row, so no two texels are alike and a sample taken one texel off
                // shows.
                texels.push_back({uint8_t(x * 16), uint8_t(y * 16), 128, 255});
            }
        }
        turned = Sprite::createWithTexture(test::makeTexture(16, 16, texels));
        turned->setPosition(20.3f, 17.6f);
        turned->setRotation(17);
        turned->setScale(1.3f);
        root->addChild(turned);
        small = Sprite::createWithTexture(test::makeTexture(16, 16, texels));
        small->setPosition(27.5f, 20.25f);
        small->setScale(0.4f); // drawn from a smaller mip level
        root->addChild(small);
        glass = ColorLayer::create({200, 200, 255, 120}, 14, 11);
        glass->setPosition(22.4f, 12.7f);
        root->addChild(glass);
        label = Label::createWithTTF("Hi", FONT, 12);
        label->setPosition(6.5f, 36);
        root->addChild(label);
        target = RenderTarget::create(20, 14);
        target->beginWithClear({90, 30, 30, 255});
        target->end();
        target->setPosition(50, 10);
        root->addChild(target);
        // Two nodes now show one texture, so a single write to the target has to be redrawn in two
        // places, at different scales and angles.
        targetView = Sprite::createWithTexture(Ptr<Texture>(target->getTexture()));
        targetView->setFlippedY(true);
        targetView->setPosition(52.2f, 36.4f);
        targetView->setScale(0.6f);
        targetView->setRotation(-30);
        root->addChild(targetView);
        // From -8 to 22 on both axes, the content overhangs the 16 x 12 view on every side, so the
        // view's clip alone decides which part shows.
        auto content = ColorLayer::create({250, 220, 0, 255}, 30, 30);
        content->setPosition(-8, -8);
        auto container = Node::create();
        container->addChild(content);
        scroll = ScrollView::create({16, 12}, container);
        scroll->setPosition(34, 30);
        root->addChild(scroll);
    }
};

// The name becomes part of the generated test name, so it must be unique and hold only letters,
// digits or underscores.
struct Edit {
    const char* name;
    std::function<void(Board&)> apply;
};

// Found by GoogleTest through argument-dependent lookup, so it must stay in Edit's namespace;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const Edit& e, std::ostream* os) {
    *os << e.name;
}

const Edit EDITS[] = {
    {"move", [](Board& b) { b.turned->setPosition(23.9f, 15.3f); }},
    {"recolour",
     [](Board& b) {
         b.glass->setColor({255, 60, 60});
     }},
    {"hide", [](Board& b) { b.small->setVisible(false); }},
    {"reorder", [](Board& b) { b.turned->setLocalZOrder(5); }},
    {"remove", [](Board& b) { b.glass->removeFromParent(); }},
    {"tint",
     [](Board& b) {
         b.turned->setColor({255, 120, 40});
     }},
    {"opacity", [](Board& b) { b.small->setOpacity(90); }},
    {"targetWrite",
     [](Board& b) {
         // The stamp is never added to the scene. No node moves or changes colour, so the painter
         // has to notice the change through the target's contents.
         auto stamp = ColorLayer::create({255, 255, 255, 200}, 3, 2);
         stamp->setPosition(13.5f, 4);
         b.target->renderNode(stamp.get());
     }},
    {"clip",
     [](Board& b) {
         // Narrower and taller at once: columns 9 to 16 lose the content while rows 12 to 15 gain
         // it, so both the old and the new clip area need redrawing.
         b.scroll->setViewSize({9, 15});
     }},
    {"labelText", [](Board& b) { b.label->setString("Ho!"); }},
    {"add",
     [](Board& b) {
         b.root->addChild(ColorLayer::create({0, 0, 200, 160}, 5, 7));
     }},
};

using Param = std::tuple<Edit, const char*>;

class FrameDamageOracle : public test::RenderFixture, public ::testing::WithParamInterface<Param> {
protected:
    // The scene drawn by a painter of its own.
    static bool paint(FramePainter& painter, Node* scene) {
        return painter.draw(scene, SceneRunner::instance().getFrameDrawContext(), 64, 48);
    }
    // Copies the pixels out, because the callers pass an image whose owning pointer is a temporary
    // that ends with the statement.
    static std::vector<uint8_t> bytesOf(const Image& image) {
        return {image.getData(), image.getData() + image.getDataSize()};
    }
};

TEST_P(FrameDamageOracle, TheFrameRedrawnWhereItChangedEqualsTheWholeFrame) {
    const auto& [edit, backendName] = GetParam();
    if (std::string(backendName) == "gles2") {
        std::unique_ptr<Gles2Backend> gles2 = Gles2Backend::create();
        if (!gles2) {
            GTEST_SKIP() << "no EGL device with OpenGL ES 2 here";
        }
        // Must come before the painter is built, since the painter is handed the runner's backend
        // in its constructor. The "software" cases keep the backend the fixture set up.
        runner().setRenderBackend(std::move(gles2));
    }
    Board board;
    scene->addChild(board.root);
    FramePainter painter(runner().getRenderBackend());
    ASSERT_TRUE(paint(painter, scene.get()));
    std::vector<uint8_t> before = bytesOf(*painter.capture());

    edit.apply(board);
    ASSERT_TRUE(paint(painter, scene.get())) << "the edit went unseen";
    // The whole frame is 64 * 48 = 3072 pixels. If the second draw covered them all, the
    // comparison below would set one whole frame against another and prove nothing about damage.
    EXPECT_LT(painter.stats().lastFramePixels, 64u * 48u) << "not an incremental frame";
    std::vector<uint8_t> got = bytesOf(*painter.capture());

    painter.invalidate();
    paint(painter, scene.get());
    std::vector<uint8_t> expected = bytesOf(*painter.capture());
    ASSERT_NE(expected, before) << "the edit changes no pixel: nothing is tested";
    int wrong = 0;
    // Steps by the four bytes of a pixel, so a pixel wrong in several channels counts once.
    for (size_t i = 0; i < got.size(); i += 4) {
        if (!std::equal(got.begin() + long(i), got.begin() + long(i) + 4,
                        expected.begin() + long(i))) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels differ from the whole frame";
}

// Pairs each edit with each backend, giving names such as "move_gles2".
INSTANTIATE_TEST_SUITE_P(SingleEdits, FrameDamageOracle,
                         ::testing::Combine(::testing::ValuesIn(EDITS),
                                            ::testing::Values("software", "gles2")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param);
                         });

} // namespace
