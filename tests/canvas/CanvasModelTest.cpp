// A canvas's configuration after creation, its touch zones and coordinates, and what it
// sets up and gives up as it enters and leaves the scene.
#include "CanvasFixture.h"
#include "engine/render/Texture.h"
#include "settings/Settings.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::Color4B;
using engine::Ptr;
using engine::Vec2;

namespace {

class CanvasModel : public test::CanvasFixture {};

} // namespace

// Creates three canvases: one on a fresh store for the defaults, one after new values are stored,
// and one whose flags overrule the store. The first two flags govern the angle and the variable
// stroke width, the last two the history and the sound.
TEST_F(CanvasModel, NewCanvasTakesTheStoredChalkSettings) {
    auto fresh = DrawingCanvas::create(1024, 768, true, true, true, true);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getChalkColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(fresh->getStrokeWidth(), 6.0f);
    EXPECT_EQ(fresh->getEraserStrokeWidth(), 75.0f);
    EXPECT_EQ(fresh->getAngle(), 0.0f);
    EXPECT_FALSE(fresh->isEraseMode());
    EXPECT_TRUE(fresh->isEnabled());
    EXPECT_TRUE(fresh->getStrokeUseLightBrush());
    EXPECT_FALSE(fresh->getEraserUseLightBrush());
    EXPECT_EQ(fresh->getHistoryLength(), 10);
    EXPECT_EQ(fresh->getHistoryIndex(), 0);
    EXPECT_FALSE(fresh->canUndo());
    EXPECT_FALSE(fresh->canRedo());
    EXPECT_EQ(fresh->getChalkVolume(), 1.0f);
    EXPECT_EQ(fresh->getWidth(), 1024);
    EXPECT_EQ(fresh->getHeight(), 768);

    Settings::chalkSetColors({{10, 20, 30}, {255, 0, 0}});
    Settings::chalkSetStrokeWidth(9);
    Settings::chalkSetEraserStrokeWidth(50);
    Settings::chalkSetAngle(30);
    auto angled = DrawingCanvas::create(64, 32, true, true, false, false);
    // The first stored colour becomes the chalk's, with full alpha; the second is not used here.
    EXPECT_EQ(angled->getChalkColor(), Color4B(10, 20, 30, 255));
    EXPECT_EQ(angled->getStrokeWidth(), 9.0f);
    EXPECT_EQ(angled->getEraserStrokeWidth(), 50.0f);
    EXPECT_EQ(angled->getAngle(), 30.0f);
    EXPECT_EQ(angled->getHistoryLength(), 0);
    EXPECT_FALSE(angled->isSoundEnabled());
    // The store still holds an angle of 30, so the 0 below comes from the flag.
    auto flat = DrawingCanvas::create(64, 32, false, false, true, true);
    EXPECT_EQ(flat->getAngle(), 0.0f);
    EXPECT_FALSE(flat->isVariableStrokeWidthEnabled());
    EXPECT_TRUE(flat->isSoundEnabled());
}

TEST_F(CanvasModel, ColourAndAlphaAreSetApart) {
    auto canvas = DrawingCanvas::create(8, 8, true, true, true, true);
    // Alpha goes first, so a setColor that brought its own opaque alpha would show up as 255
    // instead of 0.
    canvas->setColorAlpha(0);
    canvas->setColor(Color3B{1, 2, 3});
    EXPECT_EQ(canvas->getChalkColor(), Color4B(1, 2, 3, 0));
    canvas->setColorAlpha(77);
    EXPECT_EQ(canvas->getChalkColor(), Color4B(1, 2, 3, 77));
}

TEST_F(CanvasModel, ASurfaceThatCannotBeMadeGivesNoCanvas) {
    EXPECT_FALSE(DrawingCanvas::create(0, 768, true, true, true, true));
    EXPECT_FALSE(DrawingCanvas::create(nullptr));
}

TEST_F(CanvasModel, TouchAtTheCentreOfACentredCanvasIsItsCentrePixel) {
    auto canvas = boardCanvas();
    engine::Touch touch(0, {512, 384});
    EXPECT_EQ(canvas->convertTouch(&touch), Vec2(512, 384));
    // The half point shows that the conversion does not round to whole pixels.
    engine::Touch corner(0, {0.5f, 0.5f});
    EXPECT_EQ(canvas->convertTouch(&corner), Vec2(0.5f, 0.5f));
}

TEST_F(CanvasModel, ZonesAreInBoardCoordinatesWithTheirEdgesIncluded) {
    // A wider frame cuts the design area's top and bottom: the visible origin moves up.
    runner().setFrameSize({1024, 640});
    runner().setDesignResolutionSize(1024, 768);
    Vec2 origin = runner().getVisibleOrigin();
    ASSERT_GT(origin.y, 0);
    auto canvas = boardCanvas();
    EXPECT_EQ(canvas->getVisibleOrigin(), origin);

    // Touches come in screen points and zones in board points, so the origin is added to each
    // touch. This one is accepted while no zone exists, which shows that the later refusals come
    // from the zones.
    engine::Touch anywhere(0, origin + Vec2(10, 10));
    EXPECT_TRUE(canvas->isTouchValid(&anywhere));
    auto tray = engine::Node::create();
    tray->setPosition({60, 0});
    tray->setContentSize({400, 100});
    canvas->addDisablesTouches(tray.get());
    canvas->addDisabledTouches({900, 700, 124, 68});
    // The tray spans x 60 to 460 and y 0 to 100, the rectangle runs from (900, 700) to (1024,
    // 768). Each zone is tried at two opposite corners, which count as inside; half a point above
    // the tray's top is free again.
    for (Vec2 p : {Vec2(60, 0), Vec2(460, 100), Vec2(900, 700), Vec2(1024, 768)}) {
        engine::Touch t(0, origin + p);
        EXPECT_FALSE(canvas->isTouchValid(&t)) << p.x << "," << p.y;
    }
    engine::Touch above(0, origin + Vec2(200, 100.5f));
    EXPECT_TRUE(canvas->isTouchValid(&above));
    EXPECT_EQ(canvas->getDisabledTouches().size(), 2u);
    canvas->resetDisabledTouches();
    EXPECT_TRUE(canvas->getDisabledTouches().empty());
}

// Creation alone neither loads brushes nor listens; both happen on entering the scene and are
// undone on leaving, so a canvas can be removed and added again.
TEST_F(CanvasModel, EnteringTheSceneLoadsBrushesAndListensLeavingGivesThemUp) {
    auto& dispatcher = runner().getEventDispatcher();
    size_t listeners = dispatcher.listenerCount();
    Settings::setUndoRedoEnabled(true);
    auto canvas = DrawingCanvas::create(256, 256, true, true, true, true);
    EXPECT_FALSE(canvas->getNormalBrush());
    EXPECT_FALSE(canvas->getLightBrush());
    EXPECT_EQ(dispatcher.listenerCount(), listeners);

    int ended = 0;
    canvas->setOnTouchEndedListener([&](DrawingCanvas*, engine::Touch*, auto) { ++ended; });
    canvas->setPosition(128, 128);
    scene->addChild(canvas);
    ASSERT_TRUE(canvas->getNormalBrush());
    EXPECT_TRUE(canvas->getLightBrush());
    EXPECT_EQ(canvas->getNormalBrush()->getContentSize().width, BRUSH_SIZE);
    EXPECT_EQ(dispatcher.listenerCount(), listeners + 1);

    auto sponge = engine::Sprite::create(DrawingCanvas::NORMAL_BRUSH_FILE);
    canvas->setEraserSprite(sponge.get());
    stroke({{50, 50}, {60, 50}, {70, 50}});
    EXPECT_EQ(canvas->getHistoryList().size(), 1u);

    canvas->removeFromParent();
    EXPECT_EQ(dispatcher.listenerCount(), listeners);
    EXPECT_FALSE(canvas->getNormalBrush());
    EXPECT_FALSE(canvas->getEraserSprite());
    EXPECT_TRUE(canvas->getHistoryList().empty());
    EXPECT_EQ(canvas->getHistoryIndex(), 0);
    // The callback outlasts the removal, unlike the brushes, sponge and history, so it need not be
    // set again.
    EXPECT_TRUE(canvas->getOnTouchEndedListener());

    // Back in the scene it listens again, with fresh brushes and an empty history.
    scene->addChild(canvas);
    stroke({{50, 50}, {60, 50}});
    // One call for the stroke before the removal and one for this stroke; the history holds only
    // the latter because leaving emptied it.
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(canvas->getHistoryList().size(), 1u);
}

// A touch still down when the canvas leaves has to be dropped there: while it stayed the current
// one, a later touch could not take its place.
TEST_F(CanvasModel, LeavingTheSceneMidStrokeDoesNotLockTheCanvas) {
    auto canvas = boardCanvas(256, 256);
    down(100, 100);
    move(110, 100);
    canvas->removeFromParent();
    EXPECT_FALSE(canvas->getCurrentTouch());
    EXPECT_TRUE(canvas->getPoints().empty());
    EXPECT_EQ(host->count("fromCPPSoundMovingChalkStop"), 1u);
    // The finger lifts while the canvas is out of the scene and no longer listening, so the
    // clean-up cannot wait for this event.
    up(110, 100);
    scene->addChild(canvas);
    down(50, 50, 1);
    EXPECT_TRUE(canvas->getCurrentTouch());
}

TEST_F(CanvasModel, AMissingBrushIsLoggedAndLeavesTheCanvasUsable) {
    auto canvas = boardCanvas(128, 128);
    test::LogCapture log;
    canvas->setNormalBrush("no-such-brush.png");
    EXPECT_TRUE(log.contains("cannot load the brush no-such-brush.png"));
    EXPECT_TRUE(canvas->getNormalBrush());
}

TEST_F(CanvasModel, LostSurfaceIsReported) {
    auto canvas = boardCanvas(64, 64);
    EXPECT_FALSE(canvas->needToReset());
    // Every live texture loses its context, the canvas's surface with them, as when the platform
    // takes the graphics context away.
    engine::Texture::forEachLive([](engine::Texture& t) { t.loseContext(); });
    EXPECT_TRUE(canvas->needToReset());
}

TEST_F(CanvasModel, ACopyTakesTheConfigurationButNeitherPixelsNorSnapshots) {
    Settings::setUndoRedoEnabled(true);
    auto original = boardCanvas(300, 200);
    original->setAnchorPoint({0.25f, 0.75f});
    original->setPosition({40, 50});
    original->addDisabledTouches({1, 2, 3, 4});
    // These differ from a new canvas's defaults, so a setting that was not copied cannot pass by
    // chance.
    original->setStrokeUseLightBrush(false);
    original->setEraserUseLightBrush(true);
    original->setEraseMode(true);
    // Set on the canvas only; the store keeps its 0. The copy takes from this 20 just that a
    // turned chalk is wanted and reads the angle itself from the store.
    original->setAngle(20);
    auto sponge = engine::Sprite::create(DrawingCanvas::NORMAL_BRUSH_FILE);
    original->setEraserSprite(sponge.get());
    int notices = 0;
    original->setOnHistoryStateChangedListener([&](DrawingCanvas*, bool, bool) { ++notices; });
    stroke({{100, 100}, {120, 100}, {140, 100}});
    original->setEnabled(false);
    ASSERT_EQ(original->getHistoryIndex(), 1);

    Settings::chalkSetStrokeWidth(8);
    auto copy = DrawingCanvas::create(original.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getWidth(), 300);
    EXPECT_EQ(copy->getHeight(), 200);
    EXPECT_EQ(copy->getDisabledTouches(), original->getDisabledTouches());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(copy->getStrokeUseLightBrush());
    EXPECT_TRUE(copy->getEraserUseLightBrush());
    EXPECT_TRUE(copy->isEraseMode());
    EXPECT_EQ(copy->getEraserSprite(), sponge.get());
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(copy->getPosition(), Vec2(40, 50));
    EXPECT_EQ(copy->getHistoryLength(), 10);
    // The index is copied although the snapshots are not, so a copy can hold index 1 beside an
    // empty list.
    EXPECT_EQ(copy->getHistoryIndex(), 1);
    EXPECT_TRUE(copy->getHistoryList().empty());
    EXPECT_TRUE(copy->getOnHistoryStateChangedListener());
    // The angle flag follows the other's angle; colour and widths come from the store.
    EXPECT_EQ(copy->getAngle(), 0.0f);
    // The stored 8, not the 6 the original was created with.
    EXPECT_EQ(copy->getStrokeWidth(), 8.0f);
    EXPECT_EQ(picture(*copy).maxAlpha(), 0);
}

// Here the store holds the angle itself, so the copy can match it. The negative one matters
// because the flag is derived from the original's angle: a test for greater than zero would turn
// -45 into 0.
TEST_F(CanvasModel, ACopyKeepsAChalkTurnedEitherWay) {
    for (float angle : {45.0f, -45.0f}) {
        SCOPED_TRACE(angle);
        Settings::chalkSetAngle(angle);
        auto original = boardCanvas(64, 64);
        ASSERT_EQ(original->getAngle(), angle);
        auto copy = DrawingCanvas::create(original.get());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getAngle(), angle);
    }
}
