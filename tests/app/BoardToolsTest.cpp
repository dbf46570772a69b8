// Where the board's tools rest and slide: placed for the screen, slid away and back by
// the arrow (turning back midway), and the canvas refusing touches that start on them.
#include "BoardFixture.h"
#include "canvas/WetDrawingCanvas.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

using engine::Vec2;

namespace {

// Checks the tools' positions and the canvas's refusal zones, which have to change together when
// the arrow hides or returns the tools. Strokes use finger 0 and the arrow finger 5. The tests let
// time run after tapping the arrow, since the tools slide over several frames, and strokes are
// recognised by the growth of the undo history.
class BoardTools : public ::testing::Test {
protected:
    TabrioLayer* board() { return test::boardOf(h); }
    // Looks for a button that is a direct child of the board at z order 1, which passes over
    // buttons nested inside other nodes.
    engine::Button* arrow() {
        for (auto* b : h.findAll<engine::Button>()) {
            if (b->getParent() == board() && b->getLocalZOrder() == 1) {
                return b;
            }
        }
        return nullptr;
    }
    // Taps the middle of the arrow, 5 points above its bottom edge. The position is worked out at
    // each tap, so it holds wherever the arrow then stands. The harness takes points relative to
    // the visible area, hence the subtraction of the visible origin from the world point.
    void tapArrow() {
        engine::Button* a = arrow();
        Vec2 p = a->convertToWorldSpace({a->getContentSize().width / 2, 5}) -
                 h.runner().getVisibleOrigin();
        h.down(5, p.x, p.y);
        h.up(5, p.x, p.y);
    }

    test::AppHarness h{test::boardOptions()};
};

} // namespace

TEST_F(BoardTools, ToolsArePlacedAndTheCanvasAvoidsThem) {
    EXPECT_EQ(board()->menuChalks->getPosition(), Vec2(60, 0));
    EXPECT_EQ(board()->menuEraser->getPosition(), Vec2(512, 0));
    EXPECT_EQ(board()->menuActions->getPosition(), Vec2(1024 - 35, 0));
    // The zones come in a fixed order: chalks, sponge, actions. The loop below depends on it.
    auto zones = board()->canvas->getDisabledTouches();
    ASSERT_EQ(zones.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        engine::Node* tool = i == 0   ? static_cast<engine::Node*>(board()->menuChalks)
                             : i == 1 ? static_cast<engine::Node*>(board()->menuEraser)
                                      : static_cast<engine::Node*>(board()->menuActions);
        // A node's position is where its anchor stands; taking away the anchor's offset gives the
        // lower left corner, where the zone must begin.
        Vec2 a = tool->getAnchorPointInPoints();
        EXPECT_EQ(zones[i].origin, tool->getPosition() - a) << i;
        EXPECT_EQ(zones[i].size, tool->getContentSize()) << i;
    }
    ASSERT_NE(board()->spongeCursor, nullptr);
    EXPECT_FALSE(board()->spongeCursor->isVisible());
    EXPECT_EQ(board()->canvas->getEraserSprite(), board()->spongeCursor);
    EXPECT_EQ(board()->spongeCursor->getTexture(), board()->menuEraser->getSprite()->getTexture());
}

TEST_F(BoardTools, SmallFrameRaisesTheActionBar) {
    Settings::setFrameType(Settings::FRAME_SMALL);
    board()->updateFromSettings();
    EXPECT_EQ(board()->menuActions->getPosition(), Vec2(1024 - 30, 30));
}

TEST_F(BoardTools, ArrowSlidesTheToolsAwayAndBackAndReversesMidway) {
    // The action bar rests in a different place in each frame, at (989, 0) or (994, 30), so the
    // slide is checked from both. Its height must not change on the way out.
    for (int frameType : {Settings::FRAME_LARGE, Settings::FRAME_SMALL}) {
        Settings::setFrameType(frameType);
        board()->updateFromSettings();
        bool small = frameType == Settings::FRAME_SMALL;
        float inset = small ? 30 : 35, restY = small ? 30 : 0;
        Vec2 actionsHome(1024 - inset, restY);
        tapArrow();
        h.seconds(0.3);
        // Hidden, the tray lies one tray width left of the screen and the action bar starts from
        // one bar width past the right edge. The sponge drops by the height of the chalk tray, not
        // by its own.
        EXPECT_EQ(board()->menuChalks->getPosition(),
                  Vec2(-board()->menuChalks->getContentSize().width, 0));
        EXPECT_EQ(board()->menuActions->getPosition(),
                  Vec2(1024 + board()->menuActions->getContentSize().width, restY));
        EXPECT_EQ(board()->menuEraser->getPosition(),
                  Vec2(512, -board()->menuChalks->getContentSize().height));
        tapArrow();
        h.seconds(0.3);
        EXPECT_EQ(board()->menuChalks->getPosition(), Vec2(60, 0));
        EXPECT_EQ(board()->menuActions->getPosition(), actionsHome);
        EXPECT_EQ(board()->menuEraser->getPosition(), Vec2(512, 0));
    }

    tapArrow();
    h.frames(6);
    float midway = board()->menuChalks->getPositionX();
    // Makes sure the slide has begun; otherwise the comparison after the second tap would prove
    // nothing.
    ASSERT_LT(midway, 60);
    tapArrow();
    h.frames(1);
    // One frame after the turn the tray must already be further right. A slide that first jumped
    // to its hidden end would show a smaller x here.
    EXPECT_GT(board()->menuChalks->getPositionX(), midway) << "turns back from where it is";
    h.seconds(0.3);
    EXPECT_EQ(board()->menuChalks->getPosition(), Vec2(60, 0));
}

TEST_F(BoardTools, CanvasRefusesTouchesStartingOnTheTools) {
    // Undo has to be on, because the helper below tells an accepted stroke from a refused one by
    // whether the history index grew.
    Settings::setUndoRedoEnabled(true);
    auto strokeAt = [&](Vec2 p) {
        int before = board()->canvas->getHistoryIndex();
        h.down(0, p.x, p.y);
        h.move(0, p.x + 40, p.y + 40);
        h.up(0, p.x + 40, p.y + 40);
        h.frames(1);
        return board()->canvas->getHistoryIndex() > before;
    };
    EXPECT_TRUE(strokeAt({300, 400}));
    // This drag ends at (140, 50). What is tested is where a stroke starts.
    EXPECT_FALSE(strokeAt({100, 10})) << "on the chalk tray";
    EXPECT_FALSE(strokeAt({512, 5})) << "on the sponge";
    // At x 979 but high above the bar the stroke is accepted: a zone covers the tool's box, not
    // the whole column over it.
    EXPECT_TRUE(strokeAt({1024 - 35 - 10, 300})) << "above the action bar";
    // A real tap there would press an action button, so ask the canvas directly.
    engine::Ptr<engine::Touch> onBar(new engine::Touch(0, {1024 - 35 - 10, 10}));
    EXPECT_FALSE(board()->canvas->isTouchValid(onBar.get())) << "on the action bar";
}

TEST_F(BoardTools, HiddenToolsLeaveNoZonesWhereTheyWere) {
    Settings::setUndoRedoEnabled(true);
    // The wet sponge is switched on so that a second canvas exists, whose zones must follow the
    // main canvas's both when the tools leave and when they return.
    Settings::setWetSpongeEnabled(true);
    board()->updateFromSettings();
    auto strokeAt = [&](Vec2 p) {
        int before = board()->canvas->getHistoryIndex();
        h.down(0, p.x, p.y);
        h.move(0, p.x + 40, p.y + 40);
        h.up(0, p.x + 40, p.y + 40);
        h.frames(1);
        return board()->canvas->getHistoryIndex() > before;
    };
    const Vec2 onTools[] = {{100, 10}, {512, 5}, {1024 - 60, 10}};
    tapArrow();
    h.seconds(0.4);
    // Zones left at the resting places would refuse these strokes, though nothing is visible there
    // any more.
    for (Vec2 p : onTools) {
        EXPECT_TRUE(strokeAt(p)) << "where a hidden tool was: " << p.x;
    }
    EXPECT_EQ(board()->wetCanvas->getInnerCanvas()->getDisabledTouches(),
              board()->canvas->getDisabledTouches());

    tapArrow();
    h.seconds(0.4);
    for (Vec2 p : onTools) {
        // With the tools back, a drag could press them, so the canvas is asked about a touch
        // without one being sent.
        engine::Ptr<engine::Touch> touch(new engine::Touch(0, p));
        EXPECT_FALSE(board()->canvas->isTouchValid(touch.get())) << "on a tool again: " << p.x;
    }
    EXPECT_EQ(board()->wetCanvas->getInnerCanvas()->getDisabledTouches(),
              board()->canvas->getDisabledTouches());
}

TEST(BoardToolZones, EachToolRefusesStrokesOverItsOwnBoxAtEveryScreenShape) {
    for (engine::Size screen : {engine::Size{1024, 768}, engine::Size{480, 320},
                                engine::Size{768, 1024}, engine::Size{720, 1280}}) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        test::AppHarness h(test::boardOptions(screen));
        h.seconds(0.5);
        TabrioLayer* board = test::boardOf(h);
        std::vector<engine::Rect> boxes;
        for (engine::Node* tool : {static_cast<engine::Node*>(board->menuChalks),
                                   static_cast<engine::Node*>(board->menuEraser),
                                   static_cast<engine::Node*>(board->menuActions)}) {
            // The bounding box takes in the tool's scale, which the plain content size does not,
            // so a tool drawn smaller on a narrow screen must also have a smaller zone. The boxes
            // are gathered in the order of the zones.
            boxes.push_back(tool->getBoundingBox());
        }
        std::vector<engine::Rect> zones = board->canvas->getDisabledTouches();
        ASSERT_EQ(zones.size(), boxes.size());
        for (size_t i = 0; i < zones.size(); ++i) {
            SCOPED_TRACE(i);
            // The edges are compared with a small tolerance, because the two boxes may be computed
            // in different ways and differ by rounding.
            EXPECT_NEAR(zones[i].minX(), boxes[i].minX(), 0.01f);
            EXPECT_NEAR(zones[i].minY(), boxes[i].minY(), 0.01f);
            EXPECT_NEAR(zones[i].maxX(), boxes[i].maxX(), 0.01f);
            EXPECT_NEAR(zones[i].maxY(), boxes[i].maxY(), 0.01f);
        }
    }
}
