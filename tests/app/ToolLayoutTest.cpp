// Where the board's tools rest at every screen shape and frame: the shapes the board was
// designed for keep every tool where it was designed to be; on the others each chalk,
// the sponge, every button and the title stand between the frame's side rails, apart
// from one another and at half their size or more.
#include "BoardFixture.h"
#include "BoardPlaces.h"
#include "app/BoardFrame.h"
#include "engine/render/Image.h"
#include "engine/scene/NineSliceSprite.h"
#include "settings/Settings.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float SLACK = test::PLACE_SLACK;
// A tool shrunk for a narrow screen keeps at least this much of its size.
constexpr float MIN_SCALE = 0.5f;

struct Frame {
    int type;
    const char* name;
    // The wood of a side rail, as the frame's picture draws it.
    float sideWood;
    // Where the frame rests the action bar: in from the right edge and up from the bottom.
    Vec2 barInset;
};

const Frame FRAMES[] = {{Settings::FRAME_NONE, "none", 0, {35, 0}},
                        {Settings::FRAME_SMALL, "small", 22, {30, 30}},
                        {Settings::FRAME_LARGE, "large", 40, {35, 0}}};

struct Shape {
    Size frame;
    // The tools keep their designed places: the screen is 4:3 or wider and shows the
    // pictures drawn for the board's own size (the smallest screens' set is larger).
    bool designed;
};

const Shape SHAPES[] = {
    {{1024, 768}, true},   {{2048, 1536}, true},  {{1280, 800}, true},  {{1920, 1080}, true},
    {{2400, 1080}, true},  {{2560, 1080}, true},  {{480, 320}, false},  {{1024, 1024}, false},
    {{768, 1024}, false},  {{1536, 2048}, false}, {{800, 1280}, false}, {{720, 1280}, false},
    {{1080, 1920}, false}, {{1080, 2400}, false},
};

struct Control {
    std::string what;
    Rect box;
    // Its box's width over its own: the scale it is drawn at.
    float scale;
    // Along the bottom edge (chalks, sponge, action bar) rather than the top.
    bool bottom;
};

class ToolPlaces {
public:
    explicit ToolPlaces(TabrioLayer& board) : board_(board) {}

    std::vector<Control> controls() {
        std::vector<Control> out;
        for (const auto& chalk : board_.menuChalks->getChildren()) {
            add(out, "chalk", chalk.get(), true);
        }
        add(out, "sponge", board_.menuEraser, true);
        for (const auto& button : board_.menuActions->getChildren()) {
            add(out, "action " + std::to_string(button->getTag()), button.get(), true);
        }
        for (const auto& item : board_.menuModules->getChildren()) {
            add(out, "picker " + std::to_string(item->getTag()), item.get(), false);
        }
        add(out, "title", board_.titleLabel, false);
        return out;
    }

    Rect boxOf(const Node* node) const { return test::boxOnBoard(*node, board_); }

private:
    void add(std::vector<Control>& out, const std::string& what, const Node* node,
             bool bottom) const {
        if (!test::isShown(node)) {
            return;
        }
        Rect box = boxOf(node);
        out.push_back({what, box, box.size.width / node->getContentSize().width, bottom});
    }

    TabrioLayer& board_;
};

std::string describe(const Control& c) {
    char text[120];
    std::snprintf(text, sizeof text, "%s (%.1f, %.1f, %.1f x %.1f)", c.what.c_str(), c.box.minX(),
                  c.box.minY(), c.box.size.width, c.box.size.height);
    return text;
}

} // namespace

TEST(ToolLayout, EveryToolStandsBetweenTheRailsApartAndBigEnoughAtEveryShape) {
    for (const Shape& shape : SHAPES) {
        // One board for the shape, each frame and undo setting applied to it in turn as the
        // settings pages do: building the board is most of what a shape costs.
        test::AppHarness h(test::boardOptions(shape.frame));
        TabrioLayer* board = test::boardOf(h);
        for (const Frame& frame : FRAMES) {
            for (bool undo : {true, false}) {
                SCOPED_TRACE(testing::Message() << shape.frame.width << "x" << shape.frame.height
                                                << ", " << frame.name << " frame, undo " << undo);
                Settings::setUndoRedoEnabled(undo);
                Settings::setFrameType(frame.type);
                board->updateFromSettings();
                Size visible = h.runner().getVisibleSize();
                ToolPlaces places(*board);

                if (shape.designed) {
                    EXPECT_EQ(board->menuChalks->getPosition(), Vec2(60, 0));
                    EXPECT_EQ(board->menuEraser->getPosition(), Vec2(visible.width / 2, 0));
                    EXPECT_EQ(board->menuActions->getPosition(),
                              Vec2(visible.width - frame.barInset.x, frame.barInset.y));
                    EXPECT_FALSE(board->menuModules->hasTwoRows());
                }
                std::vector<Control> controls = places.controls();
                // The large frame's rails are broad enough to carry the tools where the
                // board was designed to have them: the bottom row along its bottom rail, the
                // picker's single row and the title along its top rail.
                bool large = frame.type == Settings::FRAME_LARGE;
                bool bottomDesigned = board->menuEraser->getPosition().y == 0;
                bool topDesigned = !board->menuModules->hasTwoRows();
                for (const Control& c : controls) {
                    if (!large || !(c.bottom ? bottomDesigned : topDesigned)) {
                        EXPECT_GE(c.box.minX(), frame.sideWood - SLACK) << describe(c);
                        EXPECT_LE(c.box.maxX(), visible.width - frame.sideWood + SLACK)
                            << describe(c);
                    }
                    // Chalks not in hand sink below the bottom edge, as on the designed board.
                    EXPECT_LE(c.box.maxY(), visible.height + SLACK) << describe(c);
                    EXPECT_GE(c.scale, MIN_SCALE) << describe(c);
                }
                Rect arrow = places.boxOf(board->getChildByName(TabrioLayer::ARROW_NAME));
                for (size_t i = 0; i < controls.size(); ++i) {
                    EXPECT_FALSE(test::overlap(controls[i].box, arrow)) << describe(controls[i]);
                    for (size_t j = i + 1; j < controls.size(); ++j) {
                        EXPECT_FALSE(test::overlap(controls[i].box, controls[j].box))
                            << describe(controls[i]) << " overlaps " << describe(controls[j]);
                    }
                }
            }
        }
    }
}

TEST(ToolLayout, TheRailsTheToolsKeepOffAreThePicturesOwn) {
    test::AppHarness h(test::boardOptions());
    for (int type : {Settings::FRAME_SMALL, Settings::FRAME_LARGE}) {
        const BoardFrame& frame = boardFrameFor(type);
        SCOPED_TRACE(frame.picture);
        engine::Ptr<engine::Image> picture = engine::Image::createFromFile(frame.picture);
        ASSERT_TRUE(picture);
        // One pixel a point at 1024 x 768: wood is opaque, the board inside it is not.
        ASSERT_EQ(picture->getWidth(), 1024);
        int wood = static_cast<int>(frame.tools.sideWood);
        const uint8_t* middle = picture->row(picture->getHeight() / 2);
        auto alphaAt = [&](int x) { return middle[x * 4 + 3]; };
        EXPECT_EQ(alphaAt(wood - 1), 255);
        EXPECT_LT(alphaAt(wood), 255);
        EXPECT_EQ(alphaAt(picture->getWidth() - wood), 255);
        EXPECT_LT(alphaAt(picture->getWidth() - wood - 1), 255);
    }
}

TEST(ToolLayout, ANarrowBoardKeepsTheFramesCornersAndRailsWhole) {
    // The frame stretches its middle only: its corner caps are the same on any board.
    auto capsAt = [](Size screen) {
        test::AppHarness h(test::boardOptions(screen));
        return test::boardOf(h)->frameSprite->getCapInsets();
    };
    Rect designed = capsAt({1024, 768});
    for (Size screen : {Size{768, 1024}, Size{1080, 2400}, Size{1920, 1080}}) {
        EXPECT_EQ(capsAt(screen), designed) << screen.width << "x" << screen.height;
    }
}
