// Touches turned into chalk: where prints land, how many, how wide and how faint; the
// sounds asked of the host; one finger at a time; zones; the sponge image; callbacks.
#include "CanvasFixture.h"
#include "settings/Settings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using engine::Ptr;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr char TAP[] = "fromCPPSoundTapChalk";
constexpr char STOP[] = "fromCPPSoundMovingChalkStop";
using Log = std::vector<std::string>;

class Strokes : public test::CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        // Several tests count snapshots in the history, so undo and redo are switched on before
        // the canvas is made.
        Settings::setUndoRedoEnabled(true);
        canvas = boardCanvas();
    }
    Ptr<DrawingCanvas> canvas;
};

} // namespace

TEST_F(Strokes, ATapPrintsOnceCentredWithTheTapAndStopSoundsAndOneSnapshot) {
    down(200, 300);
    up(200, 300);
    test::Picture p = picture(*canvas);
    // One faint white print of the chalk width, centred on the touch.
    EXPECT_EQ(p.inkBox(), Rect(197, 297, 6, 6));
    EXPECT_EQ(p.inkCentre(), Vec2(200, 300));
    // The picture holds premultiplied colour: white at an opacity of 25 has 25 in each channel,
    // not 255.
    EXPECT_EQ(p.at(200, 300), engine::Color4B(25, 25, 25, 25));
    // Prints on top of each other would add up to more than 25, so this also shows that the lift
    // did not print the same spot again.
    EXPECT_EQ(p.maxAlpha(), 25);
    EXPECT_EQ(soundLog(), (Log{TAP, STOP}));
    EXPECT_EQ(canvas->getHistoryList().size(), 1u);
    EXPECT_EQ(test::Picture(canvas->getHistoryList()[0]), p);
}

TEST_F(Strokes, TheFirstMoveIsOnlyBufferedAndTheThirdPointDrawsTowardsTheMidpoint) {
    down(100, 100);
    test::Picture afterDown = picture(*canvas);
    move(140, 100);
    EXPECT_EQ(picture(*canvas), afterDown);
    EXPECT_EQ(canvas->getPoints().size(), 2u);
    // A buffered move has no segment to measure, so it leaves the smoothed speed where the
    // touch-down put it.
    EXPECT_EQ(canvas->getSmoothedSpeed(), 1.0f);

    move(180, 100);
    test::Picture p = picture(*canvas);
    // From the touch-down point to short of the midpoint (160, 100); 180 waits.
    Rect ink = p.inkBox();
    // The touch-down print is 6 wide and centred on 100, so it begins at 97.
    EXPECT_EQ(ink.minX(), 97);
    // The last print is centred less than 2 short of 160 and reaches nearly 3 further, which puts
    // the right edge between about 161 and 163. The bounds leave a pixel of slack.
    EXPECT_GE(ink.maxX(), 160);
    EXPECT_LE(ink.maxX(), 164);
    EXPECT_EQ(canvas->getPoints(), (std::vector<Vec2>{{160, 100}, {180, 100}}));

    // Lifting draws nothing more: the last half-segment is never printed.
    up(180, 100);
    EXPECT_EQ(picture(*canvas), p);
    EXPECT_TRUE(canvas->getPoints().empty());
}

TEST_F(Strokes, ASpeedMeasuredAtTheFirstPointsIsOneAndThenTheSegmentChord) {
    canvas->setEnabled(false); // drawPointGettingSpeed itself does not ask
    EXPECT_EQ(canvas->drawPointGettingSpeed({10, 10}), 1.0f);
    EXPECT_EQ(canvas->drawPointGettingSpeed({20, 10}), 1.0f);
    // From 10 to 30 is 20. The buffer then starts at the midpoint 25, so the next point, 40,
    // measures 15.
    EXPECT_EQ(canvas->drawPointGettingSpeed({30, 10}), 20.0f);
    EXPECT_EQ(canvas->drawPointGettingSpeed({40, 10}), 15.0f);
}

TEST_F(Strokes, RepeatedPositionsPrintOncePerEventAndDarkenThere) {
    down(300, 300);
    std::vector<int> alphas{picture(*canvas).alpha(300, 300)};
    for (int i = 0; i < 4; ++i) {
        move(300, 300);
        alphas.push_back(picture(*canvas).alpha(300, 300));
    }
    // The first move is buffered; each later one lays one more 25/255 print.
    EXPECT_EQ(alphas[0], 25);
    EXPECT_EQ(alphas[1], 25);
    for (int i = 2; i < 5; ++i) {
        // The index equals the number of prints from the second move on. Each print leaves 230/255
        // of what was still uncovered, so two prints give 255 · (1 - 0.902²), about 47.5. The
        // tolerance of 1 takes up the rounding to whole bytes.
        double expected = 255 * (1 - std::pow(1 - 25 / 255.0, i));
        EXPECT_NEAR(alphas[i], expected, 1.0) << i;
    }
    EXPECT_EQ(picture(*canvas).inkBox(), Rect(297, 297, 6, 6));
}

TEST_F(Strokes, FastChalkIsThinnerUnlessTheWidthIsFixed) {
    // Big steps: the smoothed speed climbs by 10 per event and the prints shrink.
    canvas->setStrokeWidth(10);
    std::vector<Vec2> fast;
    for (int i = 0; i < 12; ++i) {
        // The points run from x = 50 to x = 710. The last segment goes from the midpoint 620 to
        // the midpoint 680, which is why the width is read at x = 650.
        fast.push_back({50.0f + 60 * i, 400});
    }
    stroke(fast);
    // 120 for the first segment, 90 afterwards: 1, 11, 21, ... 91, then back to 81.
    float smoothed = canvas->getSmoothedSpeed();
    EXPECT_EQ(smoothed, 81.0f);
    // The last printed segment ran at factor(smoothed): its height shows the width.
    test::Picture p = picture(*canvas);
    int top = 0;
    // Climbs from the centre line of the stroke to the first empty pixel, leaving the last inked
    // row in top. The limit of 420 only keeps the loop finite.
    for (int y = 400; y < 420 && p.alpha(650, y) != 0; ++y) {
        top = y;
    }
    // 81 on a board 768 high narrows the chalk to 1 - (81 / 768) / 0.26 * 0.75 = 0.696 of
    // its width of 10: half of it above the line.
    EXPECT_NEAR(top - 400 + 0.5f, 3.48f, 1.0f);

    auto fixed = DrawingCanvas::create(1024, 768, false, false, false, false);
    fixed->setStrokeWidth(10);
    fixed->setPosition(512, 384);
    // The first canvas leaves the scene so that the same touches reach only the new one.
    canvas->removeFromParent();
    scene->addChild(fixed);
    stroke(fast);
    test::Picture q = picture(*fixed);
    // A full width of 10 reaches 5 above the line at y = 400, so row 404 has ink and row 406 has
    // none, however fast the stroke.
    EXPECT_NE(q.alpha(600, 404), 0);
    EXPECT_EQ(q.alpha(600, 406), 0);
}

TEST_F(Strokes, AnOpacityOfItsOwnReplacesTheStoredOneUntilCleared) {
    Settings::chalkSetStrokeOpacity(0.5f);
    const struct {
        // No value means that the stored opacity applies. Zero is a value of its own and prints
        // nothing, so the two must not be confused.
        std::optional<uint8_t> own;
        // The stored 0.5 becomes 127, since 127.5 is cut down and not rounded up.
        int printed;
    } cases[] = {{std::nullopt, 127}, {200, 200}, {0, 0}};
    for (const auto& c : cases) {
        // Without this, the prints of the earlier cases would show through at the same spot.
        canvas->clear();
        canvas->setStrokeOpacity(c.own);
        down(200, 300);
        up(200, 300);
        EXPECT_EQ(picture(*canvas).alpha(200, 300), c.printed) << c.printed;
    }
    EXPECT_EQ(Settings::chalkGetStrokeOpacityHex(), 127) << "the store is only read";
}

TEST_F(Strokes, AnAngledChalkPrintsAHalfWidthStampTurned) {
    canvas->setStrokeWidth(20);
    canvas->setStrokeUseLightBrush(false);
    canvas->setAngle(90);
    down(500, 500);
    // 10 wide and 20 high, turned a quarter: 20 wide and 10 high.
    EXPECT_EQ(picture(*canvas).inkBox(), Rect(490, 495, 20, 10));
    up(500, 500);
    canvas->clear();
    // Zero stands for a chalk that is not angled: the stamp goes back to the full square instead
    // of half the width.
    canvas->setAngle(0);
    down(500, 500);
    EXPECT_EQ(picture(*canvas).inkBox(), Rect(490, 490, 20, 20));
}

TEST_F(Strokes, ErasingIgnoresColourAngleAndSpeedAndOnlyLowersAlpha) {
    canvas->setStrokeWidth(40);
    canvas->setStrokeUseLightBrush(false);
    canvas->setColor({200, 100, 50});
    // The second point is only buffered, so this lays a single opaque print of 40 by 40, from 380
    // to 420 in both directions.
    stroke({{400, 400}, {400, 400}});
    test::Picture before = picture(*canvas);
    ASSERT_EQ(before.at(400, 400), engine::Color4B(200, 100, 50, 255));

    // Forgets the tap sound of the chalk stroke, so that the last check sees only what erasing
    // asked for.
    host->clear();
    canvas->setEraseMode(true);
    canvas->setEraserStrokeWidth(20);
    // Colour and angle are set to values that would show at once if the sponge used them.
    canvas->setColor({0, 255, 0});
    canvas->setAngle(45);
    canvas->setEraserUseLightBrush(true);
    down(400, 400);
    test::Picture after = picture(*canvas);
    // An unturned, full-size square (no speed factor) of the sponge width...
    EXPECT_EQ(after.at(395, 395).a, before.at(395, 395).a - 25);
    // This pixel lies near a corner of the square from 390 to 410. A square turned by 45 degrees
    // would not reach it, so the loss of 25 shows that the angle is ignored.
    EXPECT_EQ(after.at(391, 408).a, 230);
    // Inside the chalk print but outside the sponge, so it must stay exactly as it was.
    EXPECT_EQ(after.at(415, 415), before.at(415, 415));
    // ...that lowers every channel in proportion and adds no colour.
    for (int y = 380; y < 420; ++y) {
        for (int x = 380; x < 420; ++x) {
            engine::Color4B a = after.at(x, y), b = before.at(x, y);
            ASSERT_LE(a.a, b.a);
            ASSERT_LE(a.g, b.g);
            ASSERT_LE(a.r, b.r);
        }
    }
    // The colour fades together with the alpha: 200 · 230 / 255 is about 180.
    EXPECT_NEAR(after.at(400, 400).r, 200 * (1 - 25 / 255.0), 1);
    EXPECT_TRUE(calls(TAP).empty());
}

TEST_F(Strokes, TheMovingLevelDriftsFromTheSecondMoveAndStopAlwaysEnds) {
    std::vector<Vec2> path;
    // Five points are a touch-down and four moves. The first move is silent, which leaves three
    // level calls.
    for (int i = 0; i < 5; ++i) {
        path.push_back({100.0f + 8 * i, 200});
    }
    stroke(path);
    // Small steps aim below the level: 0.05 down per move, from the second move on.
    EXPECT_EQ(soundLog(),
              (Log{TAP, "fromCPPSoundMovingChalkPlay 0.95", "fromCPPSoundMovingChalkPlay 0.90",
                   "fromCPPSoundMovingChalkPlay 0.85", STOP}));
    // The level carries over into the next stroke.
    host->clear();
    // Three points give only one level call, and it goes on from 0.85 to 0.80 instead of starting
    // again near 1.
    stroke({{300, 300}, {310, 300}, {320, 300}});
    EXPECT_EQ(soundLog(), (Log{TAP, "fromCPPSoundMovingChalkPlay 0.80", STOP}));
}

TEST_F(Strokes, WithoutSoundOnlyTheStopIsSent) {
    struct Case {
        const char* name;
        // An empty function marks the case that needs a different canvas rather than a change to
        // the existing one.
        std::function<void(DrawingCanvas&)> setUp;
    };
    const std::vector<Case> cases = {
        {"setting off", [](DrawingCanvas&) { Settings::setSoundEnabled(false); }},
        {"erasing", [](DrawingCanvas& c) { c.setEraseMode(true); }},
        {"canvas without sound", nullptr},
    };
    for (const Case& c : cases) {
        // The first case turns the setting off for good, so it is turned on again here. Otherwise
        // the later cases would be silent for the wrong reason.
        Settings::setSoundEnabled(true);
        Ptr<DrawingCanvas> target = canvas;
        if (c.setUp) {
            c.setUp(*canvas);
        } else {
            // The board canvas would take the touches too, so it is removed and the silent one is
            // put in the same place.
            canvas->removeFromParent();
            target = DrawingCanvas::create(1024, 768, true, true, false, true);
            target->setPosition(512, 384);
            scene->addChild(target);
        }
        host->clear();
        // With sound, four points would ask for a tap and two level calls, so the lone stop is a
        // real difference.
        stroke({{100, 100}, {110, 100}, {120, 100}, {130, 100}});
        EXPECT_EQ(soundLog(), (Log{STOP})) << c.name;
        // Leaves erase mode again, so that the next case is silent only for its own reason.
        target->setEraseMode(false);
    }
}

TEST_F(Strokes, ASecondFingerChangesNothingUntilTheFirstLifts) {
    int began = 0;
    canvas->setOnTouchBeganListener([&](DrawingCanvas*, engine::Touch*, auto) { ++began; });
    down(100, 100, 1);
    move(110, 100, 1);
    test::Picture first = picture(*canvas);
    // Counting the host calls also catches a tap or stop sound caused by the second finger, which
    // the picture would not show.
    size_t callCount = host->calls().size();
    down(600, 600, 2);
    move(610, 600, 2);
    move(620, 600, 2);
    up(620, 600, 2);
    EXPECT_EQ(picture(*canvas), first);
    EXPECT_EQ(host->calls().size(), callCount);
    EXPECT_EQ(canvas->getHistoryList().size(), 0u);
    EXPECT_EQ(began, 1);

    up(110, 100, 1);
    // The same finger is accepted now, but only because it touches down again. Its earlier touch,
    // refused while the first finger was down, is not picked up later.
    down(600, 600, 2);
    EXPECT_NE(picture(*canvas).alpha(600, 600), 0);
    EXPECT_EQ(began, 2);
}

TEST_F(Strokes, ATouchStartingInAZoneOrOnADisabledCanvasIsRefused) {
    int reports = 0;
    auto count = [&](DrawingCanvas*, engine::Touch*, auto) { ++reports; };
    canvas->setOnTouchBeganListener(count);
    canvas->setOnTouchEndedListener(count);
    canvas->addDisabledTouches({0, 0, 200, 100});
    // Only the first point lies in the zone. The decision is made at the touch-down and holds for
    // the whole stroke, so the moves outside the zone draw nothing.
    stroke({{100, 50}, {300, 300}, {400, 300}});
    EXPECT_TRUE(canvas->isTouchInvalid());
    canvas->setEnabled(false);
    // This stroke starts outside the zone, so only the disabled canvas can refuse it.
    stroke({{500, 500}, {520, 500}, {540, 500}});
    EXPECT_EQ(picture(*canvas).maxAlpha(), 0);
    // A refused touch never became a stroke, so not even the stop sound is sent.
    EXPECT_TRUE(host->calls().empty());
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(canvas->getHistoryList().empty());
}

TEST_F(Strokes, AFingerLiftedWhileDisabledIsForgottenWithoutASnapshot) {
    std::vector<DrawingCanvas::TouchEvent> ended;
    canvas->setOnTouchEndedListener(
        [&](DrawingCanvas*, engine::Touch*, DrawingCanvas::TouchEvent e) { ended.push_back(e); });
    down(100, 100);
    move(120, 100);
    move(140, 100);
    canvas->setEnabled(false);
    move(160, 100);
    // The lift is handled although the canvas is disabled: the buffer and the held touch are
    // dropped, the sound is stopped and the owner is told. Only the snapshot is left out.
    up(160, 100);
    EXPECT_TRUE(canvas->getPoints().empty());
    EXPECT_FALSE(canvas->getCurrentTouch());
    EXPECT_TRUE(canvas->getHistoryList().empty());
    EXPECT_EQ(calls(STOP).size(), 1u);
    EXPECT_EQ(ended, (std::vector<DrawingCanvas::TouchEvent>{DrawingCanvas::TouchEvent::Ended}));

    canvas->setEnabled(true);
    // Another finger would be refused if the canvas still held on to the lifted one.
    down(500, 500, 3);
    EXPECT_TRUE(canvas->getCurrentTouch());
}

TEST_F(Strokes, TheOwnerHearsEachStepAfterTheCanvasAndCancelEndsTheStroke) {
    using E = DrawingCanvas::TouchEvent;
    std::vector<std::pair<E, size_t>> heard;
    auto listen = [&](DrawingCanvas* c, engine::Touch*, E e) {
        EXPECT_EQ(c, canvas.get());
        // Noting the history size at the moment of the call shows the order: the cancel already
        // sees 1, so the snapshot is taken before the owner hears of it.
        heard.emplace_back(e, c->getHistoryList().size());
    };
    canvas->setOnTouchBeganListener(listen);
    canvas->setOnTouchMovedListener(listen);
    canvas->setOnTouchEndedListener(listen);
    down(100, 100);
    move(110, 100);
    cancel(110, 100);
    EXPECT_EQ(heard,
              (std::vector<std::pair<E, size_t>>{{E::Began, 0}, {E::Moved, 0}, {E::Cancelled, 1}}));
    canvas->setOnTouchMovedListener(nullptr);
    EXPECT_FALSE(canvas->getOnTouchMovedListener());
}

TEST_F(Strokes, TheSpongeImageFollowsTheFingerWhileErasingAndHidesOnLift) {
    runner().setFrameSize({1024, 640});
    runner().setDesignResolutionSize(1024, 768);
    // Touches are given from the visible origin while the sponge sits in canvas coordinates, so
    // the origin is added below and must be gone from the expected positions.
    Vec2 origin = runner().getVisibleOrigin();
    canvas->removeFromParent();
    canvas = boardCanvas();
    auto sponge = engine::Sprite::create(DrawingCanvas::NORMAL_BRUSH_FILE);
    // Hidden first, so that being visible after the touch-down is the doing of the canvas.
    sponge->setVisible(false);
    canvas->setEraserSprite(sponge.get());
    canvas->setEraseMode(true);

    down(origin.x + 100, origin.y + 100);
    EXPECT_TRUE(sponge->isVisible());
    EXPECT_EQ(sponge->getPosition(), Vec2(100, 100));
    move(origin.x + 150, origin.y + 120);
    EXPECT_EQ(sponge->getPosition(), Vec2(150, 120));
    up(origin.x + 150, origin.y + 120);
    EXPECT_FALSE(sponge->isVisible());

    Settings::setSpongeMovingEnabled(false);
    // Shown by hand, because with the setting off the check on the lift would otherwise have
    // nothing to hide.
    sponge->setVisible(true);
    down(origin.x + 300, origin.y + 300);
    // Still where the previous stroke left it: the setting stops the following, but not the hiding
    // on lift.
    EXPECT_EQ(sponge->getPosition(), Vec2(150, 120));
    up(origin.x + 300, origin.y + 300);
    EXPECT_FALSE(sponge->isVisible());
}

TEST_F(Strokes, TheSameTouchesGiveTheSamePixels) {
    std::vector<Vec2> scribble;
    for (int i = 0; i < 40; ++i) {
        float t = i * 0.3f;
        // A widening loop that crosses itself, with steps of changing length, so that speed, width
        // and overlapping prints all come into play.
        scribble.push_back({500 + 200 * std::cos(t) * (1 + t / 10), 380 + 150 * std::sin(2 * t)});
    }
    auto draw = [&](float angle) {
        canvas->clear();
        canvas->setAngle(angle);
        stroke(scribble);
        return picture(*canvas);
    };
    test::Picture once = draw(30);
    // More than one print of 25 deep somewhere, so the comparison below is not between two empty
    // pictures.
    EXPECT_GT(once.maxAlpha(), 25);
    // The first run starts on a fresh canvas and this one on a used canvas, so a speed or buffered
    // point left over from the earlier stroke would show up here.
    EXPECT_EQ(draw(30), once);
    // A different angle has to change the picture, which shows that the comparison can fail.
    EXPECT_FALSE(draw(0) == once);
}
