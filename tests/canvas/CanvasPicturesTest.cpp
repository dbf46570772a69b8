// Pictures in and out of a canvas: undo and redo redrawing snapshots, clearing, loading
// sprites, images and files, the saved state, and a history carried to a new canvas.
#include "CanvasFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Texture.h"
#include "settings/Settings.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using engine::Image;
using engine::Ptr;
using engine::Rect;
using engine::Vec2;

namespace {

using Notices = std::vector<std::pair<bool, bool>>;

// Starts each test with a 320 × 240 canvas in the scene and history switched on. The listener
// collects each change of undo and redo availability in notices, which tests clear when only later
// changes matter.
class Pictures : public test::CanvasFixture {
protected:
    void SetUp() override {
        // The base must run first: it writes the brush files that the canvas loads when
        // boardCanvas adds it to the scene.
        CanvasFixture::SetUp();
        Settings::setUndoRedoEnabled(true);
        canvas = boardCanvas(320, 240);
        canvas->setStrokeUseLightBrush(false);
        canvas->setOnHistoryStateChangedListener(
            [this](DrawingCanvas*, bool u, bool r) { notices.emplace_back(u, r); });
    }
    // Canvas and screen coincide: a 320 × 240 canvas centred on a 1024 × 768 screen.
    Vec2 screen(float x, float y) const { return {x + 352, y + 264}; }
    // The shortest stroke there is, a down and an up at one point. It still counts as a full
    // stroke and leaves one snapshot.
    void dot(float x, float y) {
        Vec2 s = screen(x, y);
        down(s.x, s.y);
        up(s.x, s.y);
    }
    // An image with one opaque red pixel block of w × h.
    static Ptr<Image> redBlock(int w, int h) {
        auto image = Image::create(w, h);
        // Only red and alpha are written. Green and blue stay as create left them, and the tests
        // expect those to be 0.
        for (size_t i = 0; i < image->getDataSize(); i += 4) {
            image->getData()[i] = 255;
            image->getData()[i + 3] = 255;
        }
        return image;
    }

    Ptr<DrawingCanvas> canvas;
    Notices notices;
};

} // namespace

TEST_F(Pictures, UndoAndRedoRedrawTheSnapshotsExactly) {
    // states[n] is the picture after n dots, so its index matches the history cursor, with the
    // empty canvas at 0.
    std::vector<test::Picture> states{picture(*canvas)};
    for (float x : {40.0f, 120.0f, 200.0f}) {
        dot(x, 100);
        states.push_back(picture(*canvas));
    }
    EXPECT_EQ(notices, (Notices{{true, false}}));
    canvas->undo();
    EXPECT_EQ(picture(*canvas), states[2]);
    canvas->undo();
    canvas->undo();
    EXPECT_EQ(picture(*canvas), states[0]);
    EXPECT_EQ(notices, (Notices{{true, false}, {true, true}, {false, true}}));
    canvas->redo();
    canvas->redo();
    EXPECT_EQ(picture(*canvas), states[2]);
    // Shows the third snapshot without moving the cursor, which the two redos left at 2. The
    // picture and the index therefore differ on purpose.
    canvas->historyLoad(3);
    EXPECT_EQ(picture(*canvas), states[3]);
    EXPECT_EQ(canvas->getHistoryIndex(), 2);
}

TEST_F(Pictures, ClearLeavesTheHistoryForUndoAndRedo) {
    dot(40, 100);
    test::Picture one = picture(*canvas);
    dot(120, 100);
    test::Picture two = picture(*canvas);
    // A plain clear wipes the pixels and records nothing. The cursor stays at 2, so undo shows the
    // first snapshot and redo the second, not the wiped canvas.
    canvas->clear();
    EXPECT_EQ(picture(*canvas).maxAlpha(), 0);
    canvas->undo();
    EXPECT_EQ(picture(*canvas), one);
    canvas->redo();
    EXPECT_EQ(picture(*canvas), two);
}

TEST_F(Pictures, TheUndoRedoSettingOffKeepsNoHistoryAndSaysSoOnce) {
    dot(40, 100);
    // Removes the {true, false} of the first dot, so that only what follows the switch is
    // compared.
    notices.clear();
    Settings::setUndoRedoEnabled(false);
    // The setting takes effect at the next stroke, not when it changes: this dot empties the list
    // and closes undo, and the one after it finds nothing left to change.
    dot(120, 100);
    dot(200, 100);
    EXPECT_TRUE(canvas->getHistoryList().empty());
    EXPECT_EQ(canvas->getHistoryIndex(), 0);
    // Switched back on, the undo button must not look usable over an empty history.
    EXPECT_EQ(notices, (Notices{{false, false}}));
}

TEST_F(Pictures, TheBinIsAStepUndoTakesBack) {
    dot(40, 100);
    dot(120, 100);
    test::Picture drawn = picture(*canvas);
    // Unlike clear, this records the empty canvas as a third snapshot. Undo therefore goes back to
    // the second, the full drawing, and redo returns to the empty one.
    canvas->clearDrawing();
    EXPECT_EQ(picture(*canvas).maxAlpha(), 0);
    EXPECT_EQ(canvas->getHistoryIndex(), 3);
    canvas->undo();
    EXPECT_EQ(picture(*canvas), drawn) << "undo right after the bin shows the picture before it";
    canvas->redo();
    EXPECT_EQ(picture(*canvas).maxAlpha(), 0);
    EXPECT_FALSE(canvas->canRedo());

    Settings::setUndoRedoEnabled(false);
    dot(200, 100);
    // Without history the bin still wipes the canvas, but there is no step to take back.
    canvas->clearDrawing();
    EXPECT_EQ(picture(*canvas).maxAlpha(), 0);
    EXPECT_FALSE(canvas->canUndo());
}

// Whoever keeps the latest drawing hears of every settled change, and only of those.
TEST_F(Pictures, TheOwnerHearsOfEachSettledDrawing) {
    int changes = 0;
    canvas->setOnDrawingChangedListener([&](DrawingCanvas*) { ++changes; });
    // The order of the cases matters, since each starts from what the one before left. The single
    // stroke is undone, which leaves nothing for the second undo, and the redo then has that
    // stroke to bring back.
    struct Case {
        const char* what;
        std::function<void()> act;
        int reports;
    } cases[] = {
        {"a stroke", [&] { dot(40, 100); }, 1},
        {"undo", [&] { canvas->undo(); }, 1},
        {"undo with nothing to undo", [&] { canvas->undo(); }, 0},
        {"redo", [&] { canvas->redo(); }, 1},
        {"the bin", [&] { canvas->clearDrawing(); }, 1},
        {"a drawing opened", [&] { canvas->loadImage(*redBlock(4, 4), true); }, 1},
        {"a plain clear", [&] { canvas->clear(); }, 0},
        {"a snapshot shown", [&] { canvas->loadImage(*redBlock(4, 4), false); }, 0},
    };
    for (const Case& c : cases) {
        // Compares the growth of the counter, so one wrong case does not make the later ones fail
        // too.
        int before = changes;
        c.act();
        EXPECT_EQ(changes - before, c.reports) << c.what;
    }
}

TEST_F(Pictures, ASpriteIsDrawnCentredAtItsOwnSize) {
    struct Case {
        int w, h;
        Rect ink;
    };
    // The small block sits at (320 - 10) / 2 = 155 and (240 - 6) / 2 = 117. The large one is not
    // scaled down but cut at the edges, so it fills the canvas.
    for (Case c : {Case{10, 6, {155, 117, 10, 6}}, Case{400, 300, {0, 0, 320, 240}}}) {
        auto texture = engine::Texture::createWithImage(*redBlock(c.w, c.h));
        auto sprite = engine::Sprite::createWithTexture(texture.get());
        canvas->loadFromSprite(sprite.get(), false);
        test::Picture p = picture(*canvas);
        EXPECT_EQ(p.inkBox(), c.ink) << c.w;
        EXPECT_EQ(p.at(160, 120), engine::Color4B(255, 0, 0, 255));
    }
}

TEST_F(Pictures, LoadingAnImageWithResetEmptiesTheHistory) {
    dot(40, 100);
    dot(120, 100);
    notices.clear();
    canvas->loadImage(*redBlock(20, 20), true);
    // A 20 × 20 block in the middle starts at (320 - 20) / 2 = 150 and (240 - 20) / 2 = 110.
    EXPECT_EQ(picture(*canvas).inkBox(), Rect(150, 110, 20, 20));
    EXPECT_TRUE(canvas->getHistoryList().empty());
    EXPECT_EQ(canvas->getHistoryIndex(), 0);
    EXPECT_EQ(notices, (Notices{{false, false}}));
    // Undo was closed by the reset, so this first stroke after it opens it again and adds a second
    // notice.
    dot(200, 200);
    EXPECT_EQ(notices, (Notices{{false, false}, {true, false}}));
    // The snapshot holds the loaded picture too; undo goes to the empty board.
    EXPECT_EQ(test::Picture(canvas->getHistoryList()[0]).at(160, 120).r, 255);
    // The load itself left no snapshot, so the one step back from index 1 passes over the loaded
    // picture.
    canvas->undo();
    EXPECT_EQ(picture(*canvas).maxAlpha(), 0);
}

TEST_F(Pictures, LoadingAFileResetsTheHistoryAndAMissingFileChangesNothing) {
    std::string path = writable.path() + "drawing.png";
    ASSERT_TRUE(redBlock(8, 8)->saveToFile(path, true));
    dot(40, 100);
    test::Picture drawn = picture(*canvas);
    test::LogCapture log;
    // A failed read must leave both the pixels and the snapshots alone, so the reset may only
    // happen once the file has been read.
    canvas->loadFile(writable.path() + "missing.png");
    EXPECT_EQ(picture(*canvas), drawn);
    EXPECT_EQ(canvas->getHistoryList().size(), 1u);
    EXPECT_FALSE(log.lines().empty());

    canvas->loadFile(path);
    EXPECT_EQ(picture(*canvas).inkBox(), Rect(156, 116, 8, 8));
    EXPECT_TRUE(canvas->getHistoryList().empty());

    // The file is read as it is now, not as it was first seen.
    ASSERT_TRUE(redBlock(4, 4)->saveToFile(path, true));
    // The path is the same and only the contents differ. A picture remembered by its name would
    // still measure 8 × 8 here.
    canvas->loadFile(path);
    EXPECT_EQ(picture(*canvas).inkBox(), Rect(158, 118, 4, 4));
}

TEST_F(Pictures, TheSavedStateIsWrittenStoredAndLoadedBack) {
    auto& store = engine::KeyValueStore::getInstance();
    canvas->loadPreviousState(); // nothing stored: nothing happens
    EXPECT_EQ(picture(*canvas).maxAlpha(), 0);

    dot(40, 100);
    test::Picture saved = picture(*canvas);
    canvas->saveCurrentState();
    // The save is not finished when the call returns. The path is stored only in a later frame, so
    // until then the store names no file that may not exist yet.
    EXPECT_EQ(store.getStringForKey("SaveState", ""), "");
    // Runs frames until the path appears, at most 120. If it never does, the loop ends and the
    // comparison below fails instead of hanging.
    for (int i = 0; i < 120 && store.getStringForKey("SaveState", "").empty(); ++i) {
        frames(1);
    }
    std::string path = store.getStringForKey("SaveState", "");
    EXPECT_EQ(path, writable.path() + "SaveState.png");
    EXPECT_TRUE(std::filesystem::exists(path));

    // A change after the save, which loading must undo; without it the comparison would hold even
    // if nothing were loaded.
    dot(200, 100);
    canvas->loadPreviousState();
    EXPECT_EQ(picture(*canvas), saved);
    EXPECT_TRUE(canvas->getHistoryList().empty());
}

TEST_F(Pictures, AFailedSaveStoresNothingAndKeepsThePreviousPath) {
    auto& store = engine::KeyValueStore::getInstance();
    // An older path is stored beforehand, so that a failed save which overwrote or erased it would
    // be noticed.
    store.setStringForKey("SaveState", "/earlier/SaveState.png");
    // A directory in the way makes the final rename fail.
    std::filesystem::create_directories(writable.path() + "SaveState.png/inside");
    test::LogCapture log;
    canvas->saveCurrentState();
    // Success would show in the store, but a failure leaves it unchanged, so there is nothing to
    // wait for there and all 120 frames are run.
    frames(120);
    EXPECT_EQ(store.getStringForKey("SaveState", ""), "/earlier/SaveState.png");
    EXPECT_TRUE(log.contains("the state could not be saved"));
}

TEST_F(Pictures, AHistoryHandedToANewCanvasGivesBackTheSamePicturesAndSteps) {
    for (float x : {40.0f, 120.0f, 200.0f}) {
        dot(x, 100);
    }
    // Leaves the cursor at 2 of 3, so the rebuilt canvas must offer both undo and redo.
    canvas->undo();
    test::Picture shown = picture(*canvas);

    // What the board does when the surface was lost: its own references first.
    std::vector<Ptr<Image>> snapshots = canvas->getHistoryList();
    int index = canvas->getHistoryIndex();
    engine::Texture::forEachLive([](engine::Texture& t) { t.loseContext(); });
    ASSERT_TRUE(canvas->needToReset());
    // Leaving the scene empties the canvas's own history, which is why the list and the index were
    // copied above.
    canvas->removeFromParent();
    canvas = nullptr;

    auto rebuilt = boardCanvas(320, 240);
    // The list goes in first, because the index and the position to load both refer to it.
    // historyLoad only draws and does not move the cursor, so the index has to be set as well.
    rebuilt->setHistoryList(std::move(snapshots), false);
    rebuilt->setHistoryIndex(index);
    rebuilt->historyLoad(index);
    EXPECT_FALSE(rebuilt->needToReset());
    EXPECT_EQ(picture(*rebuilt), shown);
    EXPECT_EQ(rebuilt->getHistoryList().size(), 3u);
    EXPECT_TRUE(rebuilt->canUndo());
    EXPECT_TRUE(rebuilt->canRedo());
    rebuilt->redo();
    // The third dot is back: it is centred at x = 200 with the default stroke width of 6, so its
    // right edge is at 203.
    EXPECT_EQ(picture(*rebuilt).inkBox().maxX(), 203);
}

TEST_F(Pictures, AHistoryListCopyKeepsItsImagesAfterTheCanvasDropsThem) {
    dot(40, 100);
    // Copies the pointers, not the pixels: each image now has one reference more.
    std::vector<Ptr<Image>> copy = canvas->getHistoryList();
    canvas->historyClear();
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0]->getWidth(), 320);
    // The canvas has let go, and the copy holds the last reference.
    EXPECT_EQ(copy[0]->referenceCount(), 1);

    auto other = DrawingCanvas::create(320, 240, false, false, false, true);
    other->setHistoryList(copy, true);
    // The other canvas must hold references of its own, or its image would go with this list.
    copy.clear();
    ASSERT_EQ(other->getHistoryList().size(), 1u);
    EXPECT_EQ(other->getHistoryList()[0]->getHeight(), 240);
}

TEST_F(Pictures, AFileFromALargerBoardIsShrunkWholeAndOneOfTheSameSizeIsExact) {
    struct Case {
        int w, h;
        Rect ink;
    };
    // The canvas is 320 x 240: a 4:3 picture twice as large fills it, a wider one is
    // shrunk to its width and centred upright, a taller one to its height.
    for (Case c : {Case{640, 480, {0, 0, 320, 240}}, Case{640, 400, {0, 20, 320, 200}},
                   Case{240, 480, {100, 0, 120, 240}}}) {
        // The smaller of 320 / w and 240 / h sets the scale, 0.5 in all three cases. 640 × 400
        // becomes 320 × 200 with (240 - 200) / 2 = 20 below it; 240 × 480 becomes 120 × 240 with
        // (320 - 120) / 2 = 100 to its left.
        std::string path = writable.path() + "larger.png";
        ASSERT_TRUE(redBlock(c.w, c.h)->saveToFile(path, true));
        canvas->loadFile(path);
        test::Picture p = picture(*canvas);
        EXPECT_EQ(p.inkBox(), c.ink) << c.w << " x " << c.h;
        EXPECT_EQ(p.at(160, 120), engine::Color4B(255, 0, 0, 255)) << c.w << " x " << c.h;
    }

    // The board's own size: pixel for pixel.
    auto noise = Image::create(320, 240);
    for (size_t i = 0; i < noise->getDataSize(); i += 4) {
        // A repeatable scatter of alpha values taken from bits 24 to 31 of the product: i = 0
        // gives 0 and i = 4 gives 120. Neighbouring pixels differ, so a shift or any smoothing
        // would change bytes.
        uint8_t a = static_cast<uint8_t>((i * 2654435761u) >> 24);
        // Half of alpha keeps red from exceeding it, as in a colour already multiplied by its
        // alpha; for i = 4 red is 60.
        noise->getData()[i] = static_cast<uint8_t>(a / 2);
        noise->getData()[i + 3] = a;
    }
    canvas->loadImageFitted(*noise, true);
    Ptr<Image> back = canvas->newImage(true);
    // Stops the test on a size mismatch, since std::equal below would otherwise read past the
    // shorter image.
    ASSERT_EQ(back->getDataSize(), noise->getDataSize());
    EXPECT_TRUE(
        std::equal(noise->getData(), noise->getData() + noise->getDataSize(), back->getData()));
}
