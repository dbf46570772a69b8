// The wet sponge's overlay: its inner canvas, the trace left at each lift, how traces
// dry and are sent off, and what a new inner canvas keeps.
#include "CanvasFixture.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/render/Texture.h"
#include "settings/Settings.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>

using engine::Ptr;
using engine::Rect;
using engine::Vec2;

namespace {

class Wet : public test::CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        overlay = WetDrawingCanvas::create(1024, 768);
        ASSERT_TRUE(overlay);
        overlay->setAnchorPoint({0.5f, 0.5f});
        overlay->setPosition(512, 384);
        scene->addChild(overlay, 2);
    }
    void wipe(float y) { stroke({{100, y}, {200, y}, {300, y}, {400, y}}); }
    std::vector<engine::Sprite*> traces() const {
        std::vector<engine::Sprite*> found;
        for (auto& child : overlay->getChildren()) {
            if (child.get() != overlay->getInnerCanvas()) {
                found.push_back(dynamic_cast<engine::Sprite*>(child.get()));
            }
        }
        return found;
    }

    Ptr<WetDrawingCanvas> overlay;
};

// The pixels a trace's texture shows, at the trace's opacity, on a board scaled as on a
// screen of another size.
std::vector<uint8_t> shown(const Ptr<engine::Texture>& texture, Vec2 position, float scale) {
    auto sprite = engine::Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(position);
    sprite->setOpacity(WetDrawingCanvas::TRACE_OPACITY);
    auto board = engine::Node::create();
    board->setScale(scale);
    board->addChild(sprite);
    auto target = engine::RenderTarget::create(int(1024 * scale), int(768 * scale));
    target->renderNode(board.get());
    auto image = target->newImage();
    return {image->getData(), image->getData() + image->getDataSize()};
}

} // namespace

TEST_F(Wet, TheFirstInnerCanvasDrawsBlackFullOpacitySpongeLinesAndStartsDisabled) {
    Settings::chalkSetEraserStrokeWidth(60);
    auto fresh = WetDrawingCanvas::create(300, 200);
    DrawingCanvas* inner = fresh->getInnerCanvas();
    ASSERT_TRUE(inner);
    EXPECT_EQ(fresh->getContentSize(), engine::Size(300, 200));
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_TRUE(inner->getDisabledTouches().empty());
    EXPECT_EQ(inner->getStrokeWidth(), 60.0f);
    EXPECT_FALSE(inner->getStrokeUseLightBrush());
    EXPECT_EQ(inner->getChalkColor(), engine::Color4B(0, 0, 0, 255));
    EXPECT_FALSE(inner->isEraseMode());
    EXPECT_FALSE(inner->isVariableStrokeWidthEnabled());
    EXPECT_FALSE(inner->isSoundEnabled());
    EXPECT_EQ(inner->getHistoryLength(), 0);
    EXPECT_EQ(inner->getAngle(), 0.0f);
    EXPECT_EQ(inner->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(inner->getPosition(), Vec2(150, 100));
    EXPECT_EQ(inner->getSprite()->getOpacity(), 64);
}

TEST_F(Wet, AWipeLeavesATraceThatDriesInTwentySeconds) {
    overlay->setEnabled(true);
    DrawingCanvas* inner = overlay->getInnerCanvas();
    // What the inner canvas holds when its stroke has ended, just before the overlay
    // turns it into a trace.
    std::optional<test::Picture> atLift;
    inner->setOnTouchEndedListener(
        [&](DrawingCanvas* c, engine::Touch* t, DrawingCanvas::TouchEvent e) {
            atLift = picture(*c);
            overlay->canvasTouchEnded(c, t, e);
        });
    down(100, 300);
    move(200, 300);
    move(300, 300);
    up(300, 300);
    ASSERT_TRUE(atLift);
    ASSERT_GT(atLift->maxAlpha(), 0);

    ASSERT_EQ(traces().size(), 1u);
    engine::Sprite* trace = traces()[0];
    EXPECT_EQ(trace->getOpacity(), 64);
    EXPECT_EQ(trace->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The trace is the inner canvas's picture at the lift: black stamps of the sponge's
    // width; the inner canvas is empty again.
    EXPECT_EQ(atLift->at(200, 300), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(atLift->at(300, 300), engine::Color4B(0, 0, 0, 255)) << "up to the lift";
    EXPECT_EQ(atLift->inkBox().size.height, 75);
    EXPECT_EQ(picture(*inner).maxAlpha(), 0);
    // It keeps only the wiped part of the board, with a clear margin around the ink, so a
    // fading frame redraws that part alone; on screen it looks exactly as the whole
    // picture would, at the board's own size and scaled up or down.
    ASSERT_TRUE(trace->getTexture());
    Rect covered = trace->getBoundingBox();
    Rect ink = atLift->inkBox();
    EXPECT_LE(covered.minX(), ink.minX() - 16);
    EXPECT_GE(covered.maxX(), ink.maxX() + 16);
    EXPECT_LE(covered.minY(), ink.minY() - 16);
    EXPECT_GE(covered.maxY(), ink.maxY() + 16);
    EXPECT_LE(covered.size.width * covered.size.height, 1024 * 768 / 4);
    auto whole = engine::Texture::createWithImage(atLift->image());
    for (float scale : {1.0f, 2.5f, 0.45f}) {
        EXPECT_EQ(shown(whole, {512, 384}, scale),
                  shown(trace->getTexture(), trace->getPosition(), scale))
            << "board scaled by " << scale;
    }

    // The inner canvas plays no chalk sound but ends with the stop call.
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"fromCPPSoundMovingChalkStop"}));

    Ptr<engine::Sprite> keep(trace);
    seconds(10);
    EXPECT_NEAR(keep->getOpacity(), 32, 1);
    seconds(9);
    EXPECT_GT(keep->getOpacity(), 0);
    EXPECT_EQ(keep->getParent(), overlay.get());
    seconds(1);
    frames(1);
    EXPECT_EQ(keep->getOpacity(), 0);
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_TRUE(traces().empty());
}

TEST_F(Wet, TheTraceCoversTheWipedAreaWhateverTheScreenDensity) {
    overlay->setEnabled(true);
    // The scale factors of the small, medium and large image sets.
    // The same wipe covers the same points whatever the density: the texels of the wiped
    // part, one per point.
    std::optional<Rect> atOne;
    for (float factor : {1.0f, 320.0f / 768, 2.0f}) {
        runner().setContentScaleFactor(factor);
        wipe(300);
        Rect box = traces().back()->getBoundingBox();
        if (!atOne) {
            atOne = box;
            EXPECT_LT(box.size.width * box.size.height, 1024 * 768 / 4);
        }
        EXPECT_EQ(box, *atOne) << factor;
    }
    runner().setContentScaleFactor(1);
}

TEST_F(Wet, TheNinthTraceSendsTheOldestAwayInHalfASecond) {
    overlay->setEnabled(true);
    std::vector<Ptr<engine::Sprite>> made;
    for (int i = 0; i < 8; ++i) {
        wipe(100.0f + 60 * i);
        made.push_back(traces().back());
        frames(1);
    }
    EXPECT_EQ(traces().size(), 8u);
    EXPECT_GT(made[0]->getOpacity(), 60);

    wipe(600);
    EXPECT_EQ(traces().size(), 9u);
    seconds(0.25);
    EXPECT_NEAR(made[0]->getOpacity(), 32, 3);
    EXPECT_GT(made[1]->getOpacity(), 60);
    seconds(0.25);
    frames(1);
    EXPECT_EQ(made[0]->getParent(), nullptr);
    EXPECT_EQ(traces().size(), 8u);
    EXPECT_EQ(made[1]->getParent(), overlay.get());
    EXPECT_GT(made[1]->getOpacity(), 60);
}

TEST_F(Wet, ClearingEmptiesTheInnerCanvasAndLeavesDryingTraces) {
    overlay->setEnabled(true);
    wipe(200);
    DrawingCanvas* inner = overlay->getInnerCanvas();
    down(100, 500);
    move(200, 500);
    move(300, 500);
    ASSERT_GT(picture(*inner).maxAlpha(), 0);
    overlay->clear();
    EXPECT_EQ(picture(*inner).maxAlpha(), 0);
    EXPECT_EQ(traces().size(), 1u);
    EXPECT_EQ(traces()[0]->getNumberOfRunningActions(), 1u);
}

TEST_F(Wet, ADisabledOverlayOrAWipeInAZoneLeavesNoTrace) {
    wipe(300);
    EXPECT_TRUE(traces().empty());
    overlay->setEnabled(true);
    overlay->setDisabledTouches({{0, 0, 150, 768}});
    wipe(300);
    EXPECT_TRUE(traces().empty());
    overlay->resetDisabledTouches();
    wipe(300);
    EXPECT_EQ(traces().size(), 1u);
}

TEST_F(Wet, ANewInnerCanvasKeepsTheEnabledFlagAndZonesAndTheTraces) {
    overlay->setEnabled(true);
    wipe(200);
    const std::vector<Rect> zones = {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}};
    overlay->setDisabledTouches(zones);
    overlay->setStrokeWidth(30);
    Settings::chalkSetEraserStrokeWidth(90);
    Ptr<DrawingCanvas> old(overlay->getInnerCanvas());
    engine::Texture::forEachLive([](engine::Texture& t) { t.loseContext(); });
    EXPECT_TRUE(overlay->needToReset());

    overlay->resetCanvas();
    DrawingCanvas* inner = overlay->getInnerCanvas();
    ASSERT_NE(inner, old.get());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_FALSE(old->getOnTouchEndedListener());
    EXPECT_FALSE(overlay->needToReset());
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_EQ(inner->getDisabledTouches(), zones);
    EXPECT_EQ(inner->getChalkColor(), engine::Color4B(0, 0, 0, 255));
    EXPECT_FALSE(inner->getStrokeUseLightBrush());
    EXPECT_EQ(inner->getStrokeWidth(), 90.0f);
    EXPECT_EQ(inner->getSprite()->getOpacity(), 64);
    EXPECT_EQ(traces().size(), 1u);
    EXPECT_EQ(inner->getParent(), overlay.get());

    // The new inner canvas makes traces too; the old one is gone from the overlay.
    wipe(400);
    EXPECT_EQ(traces().size(), 2u);
}
