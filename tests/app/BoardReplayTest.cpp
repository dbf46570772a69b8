// Watching the drawing being made again: the board keeps a log of the drawing since its
// last clear or opening, with its state and beside each saved slot; a replay on the
// board's own canvas ends at the very picture drawn, and any touch gives the board back
// exactly as it was.
#include "BoardFixture.h"
#include "app/BoardStateFile.h"
#include "app/SaveMenuReplays.h"
#include "app/SlotDrawingLog.h"
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "support/PixelCompare.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using engine::Image;
using engine::Ptr;

namespace {

// Every test gets its own writable directory and a running app on it. The helpers work the board
// by touches and menu calls and run the frames between them; nothing moves on unless a test runs
// frames.
class BoardReplayTest : public ::testing::Test {
protected:
    BoardReplayTest() { start(); }
    // A fresh process on the same writable directory.
    void start() {
        // The old app is gone before the next one is made on the same directory, so two never
        // share its files. In the constructor's call h is still empty and the reset does nothing.
        h.reset();
        auto o = test::boardOptions();
        o.writableDir = dir.path();
        h.emplace(o);
        // Set again at each start, since the drawing below and the history checks need undo and
        // redo.
        Settings::setUndoRedoEnabled(true);
    }
    // Looked up at each call because start() replaces the whole app: a board pointer kept from
    // before a restart points at nothing.
    TabrioLayer* board() { return test::boardOf(*h); }
    // Runs a frame after each move, so the board sees a line made over time. From 200 to 500 in 8
    // steps x goes 237.5, 275 and so on; the last move is already at the end point, so lifting
    // there adds no length.
    void stroke(float x0, float y0, float x1, float y1, int steps = 8) {
        h->down(0, x0, y0);
        for (int i = 1; i <= steps; ++i) {
            h->move(0, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            h->frames(1);
        }
        h->up(0, x1, y1);
        h->frames(1);
    }
    // A drawing with everything the log keeps: chalk changes, the sponge, undo, redo
    // and the bin.
    void drawWithEverything() {
        stroke(200, 300, 500, 420);
        board()->menuChalkColorSelected({255, 40, 40});
        stroke(200, 500, 600, 300);
        // The log starts over here: the two strokes above stay in the undo history but are no part
        // of the replay, which has to start from blank.
        board()->menuActionsClear();
        h->seconds(3); // a long pause, shortened in the replay
        stroke(150, 250, 700, 600);
        board()->canvas->setStrokeWidth(14);
        board()->canvas->setAngle(35);
        stroke(300, 600, 800, 250);
        board()->menuEraserSelected();
        stroke(300, 400, 600, 450, 5);
        // Undo, redo and undo again leave the history one step back, with the sponge's stroke
        // taken off. The next stroke is then drawn from an undone state, which the replay has to
        // reach in the same way.
        board()->menuActionsUndo();
        board()->menuActionsRedo();
        board()->menuActionsUndo();
        board()->menuChalkColorSelected({40, 200, 255});
        stroke(400, 200, 420, 650);
    }
    // Plays the replay under way to its last event.
    void playToTheEnd() {
        // A gtest ASSERT returns from the function it stands in, which therefore has to return
        // void.
        ASSERT_NE(board()->replay, nullptr);
        // The cap turns a replay that never finishes into a failed test instead of a hang. A
        // finished replay is still there for a while, not playing, so callers can compare its last
        // frame before the board comes back.
        for (int i = 0; i < 2000 && board()->replay->isPlaying(); ++i) {
            h->frames(1);
        }
        ASSERT_FALSE(board()->replay->isPlaying());
    }

    // Declared before h, so it is destroyed after it: the app still has its directory while it
    // shuts down.
    test::TempDir dir;
    std::optional<test::AppHarness> h;
};

} // namespace

// The picture, the history and its index are taken before the replay and compared twice: the
// picture at the last frame, then all of them once the replay has gone.
TEST_F(BoardReplayTest, TheLastFrameIsThePictureDrawnAndTheBoardComesBackAsItWas) {
    drawWithEverything();
    DrawingCanvas* canvas = board()->canvas;
    Ptr<Image> drawn = canvas->newImage();
    auto history = canvas->getHistoryList();
    int index = canvas->getHistoryIndex();
    ASSERT_NE(board()->recorder->getLog(), nullptr);

    board()->menuActionsReplay();
    // Few enough frames that only the beginning has been played. Less ink than in the finished
    // drawing shows that the canvas was emptied first and not drawn over.
    h->frames(3);
    ASSERT_NE(board()->replay, nullptr);
    EXPECT_LT(test::inkPixels(*canvas->newImage()), test::inkPixels(*drawn))
        << "it starts from blank";
    playToTheEnd();
    EXPECT_TRUE(test::samePixels(*canvas->newImage(), *drawn));
    // The pause of three seconds played as a quarter of one.
    EXPECT_LT(board()->replay->getReplay().getDuration(), 2.0);

    // The last frame is held for HOLD_SECONDS before the board takes over; the extra half second
    // makes sure that moment has passed.
    h->seconds(BoardReplay::HOLD_SECONDS + 0.5);
    EXPECT_EQ(board()->replay, nullptr);
    EXPECT_TRUE(test::samePixels(*canvas->newImage(), *drawn));
    EXPECT_EQ(canvas->getHistoryList(), history);
    EXPECT_EQ(canvas->getHistoryIndex(), index);
    EXPECT_TRUE(canvas->isEnabled());
    // The replay uses the same canvas and goes through other chalks, so the colour chosen last has
    // to be put back for the child's next stroke.
    EXPECT_EQ(canvas->getChalkColor(), engine::Color4B(40, 200, 255, 255));
}

TEST_F(BoardReplayTest, ATouchStopsTheReplayAndTheBoardIsAsBeforeAndDrawsOn) {
    drawWithEverything();
    DrawingCanvas* canvas = board()->canvas;
    Ptr<Image> drawn = canvas->newImage();
    int index = canvas->getHistoryIndex();
    board()->menuActionsReplay();
    // Four frames stop well before the end, so the canvas shows an unfinished picture; without
    // that difference, the comparison after the touch would prove nothing.
    h->frames(4);
    ASSERT_NE(board()->replay, nullptr);
    ASSERT_TRUE(board()->replay->isPlaying());
    EXPECT_FALSE(test::samePixels(*canvas->newImage(), *drawn));

    // Down and up at one point, as a tap that would leave a dot on a board taking strokes. The
    // picture must match to the pixel, so the touch may only end the replay.
    h->down(0, 500, 400);
    h->up(0, 500, 400);
    h->frames(2);
    EXPECT_EQ(board()->replay, nullptr);
    EXPECT_TRUE(test::samePixels(*canvas->newImage(), *drawn)) << "the touch drew nothing";
    EXPECT_EQ(canvas->getHistoryIndex(), index);

    // The child goes on drawing, and the log with it.
    stroke(100, 100, 900, 700);
    // The second replay has to end here, which needs a log holding both the drawing from before
    // the stopped replay and the stroke made after it.
    Ptr<Image> more = canvas->newImage();
    board()->menuActionsReplay();
    h->frames(1);
    playToTheEnd();
    EXPECT_TRUE(test::samePixels(*canvas->newImage(), *more));
}

// The history holds blank, first stroke, clear, second stroke. One undo reaches the cleared board,
// where the log begins; a second reaches the first stroke, which the log has no events for, so it
// is given up.
TEST_F(BoardReplayTest, UndoBackPastTheClearLeavesNoReplayUntilTheNextClear) {
    stroke(200, 300, 500, 420);
    board()->menuActionsClear();
    stroke(150, 250, 700, 600);
    ASSERT_NE(board()->recorder->getLog(), nullptr);
    board()->menuActionsUndo();
    EXPECT_NE(board()->recorder->getLog(), nullptr) << "back to the blank the log began with";
    board()->menuActionsUndo();
    EXPECT_EQ(board()->recorder->getLog(), nullptr) << "the picture from before the clear";
    // Without a log the action starts nothing, and the board is left alone.
    board()->menuActionsReplay();
    h->frames(1);
    EXPECT_EQ(board()->replay, nullptr);

    board()->menuActionsClear();
    stroke(150, 250, 700, 600);
    EXPECT_NE(board()->recorder->getLog(), nullptr);
}

TEST_F(BoardReplayTest, TheLogOutlivesARestartAndTravelsWithASavedSlot) {
    drawWithEverything();
    Ptr<Image> drawn = board()->canvas->newImage();
    // Has to come before start(), so that the state and its log are in the directory when the next
    // app reads them.
    board()->finishSavingBoardState();

    start();
    TabrioLayer* restarted = board();
    ASSERT_NE(restarted->recorder->getLog(), nullptr);
    ASSERT_TRUE(test::samePixels(*restarted->canvas->newImage(), *drawn));

    // Saved into slot 4: its log lies beside its picture.
    restarted->afterParent(TabrioLayer::ACTION_SAVE);
    h->frames(1);
    auto* menu = h->find<SettingsSaveMenu>();
    ASSERT_NE(menu, nullptr);
    // One call serves both modes: this menu was opened by ACTION_SAVE, so it writes slot 4; the
    // one opened by ACTION_OPEN below reads it.
    menu->doSaveOrLoad(menu->getSlotButton(4));
    h->frames(3);
    ASSERT_TRUE(SlotDrawingLog::exists(4));

    // A new drawing, then slot 4 opened again: its replay is the saved drawing.
    restarted->menuActionsClear();
    // Puts something else on the board and in its log, so that what is replayed after opening can
    // only have come from the slot.
    h->down(0, 100, 100);
    h->up(0, 120, 140);
    h->frames(1);
    h->seconds(1);
    restarted->afterParent(TabrioLayer::ACTION_OPEN);
    h->frames(1);
    menu = h->find<SettingsSaveMenu>();
    ASSERT_NE(menu, nullptr);
    menu->doSaveOrLoad(menu->getSlotButton(4));
    h->frames(1);
    ASSERT_NE(restarted->recorder->getLog(), nullptr);
    // Taken before the replay starts, as the picture the saved log has to end at.
    Ptr<Image> opened = restarted->canvas->newImage();
    restarted->menuActionsReplay();
    h->frames(1);
    ASSERT_NE(restarted->replay, nullptr);
    for (int i = 0; i < 2000 && restarted->replay->isPlaying(); ++i) {
        h->frames(1);
    }
    EXPECT_TRUE(test::samePixels(*restarted->canvas->newImage(), *opened));
    EXPECT_EQ(restarted->canvas->getHistoryIndex(), 0) << "as after the opening itself";
}

TEST_F(BoardReplayTest, TheGridsWatchButtonOfASlotReplaysItsDrawingAndTheBoardStays) {
    EXPECT_FALSE(board()->menuActions->getItem(MenuActions::Item::Replay)->isEnabled())
        << "nothing drawn, nothing to watch";
    drawWithEverything();
    EXPECT_TRUE(board()->menuActions->getItem(MenuActions::Item::Replay)->isEnabled());
    Ptr<Image> saved = board()->canvas->newImage();
    board()->afterParent(TabrioLayer::ACTION_SAVE);
    h->frames(1);
    auto* menu = h->find<SettingsSaveMenu>();
    ASSERT_NE(menu, nullptr);
    menu->doSaveOrLoad(menu->getSlotButton(6));
    h->seconds(1);

    board()->menuActionsClear();
    stroke(100, 100, 300, 200);
    Ptr<Image> current = board()->canvas->newImage();
    board()->afterParent(TabrioLayer::ACTION_OPEN);
    h->seconds(0.5);
    menu = h->find<SettingsSaveMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SaveMenuReplays::buttonOf(*menu, 5), nullptr) << "an empty slot has none";
    engine::Button* watch = SaveMenuReplays::buttonOf(*menu, 6);
    ASSERT_NE(watch, nullptr);
    // The middle of the button, from its own points to the world points that touches use. A real
    // touch is sent, so the button must also be where it shows and be able to take it.
    engine::Vec2 at = watch->convertToWorldSpace(
        {watch->getContentSize().width / 2, watch->getContentSize().height / 2});
    h->down(0, at.x, at.y);
    h->up(0, at.x, at.y);
    h->frames(1);
    EXPECT_TRUE(menu->isExiting());
    EXPECT_FALSE(menu->isConfirming()) << "watching asks nothing";
    // It starts once the grid has faded out.
    h->seconds(Overlay::FADE_SECONDS + 0.05);
    ASSERT_NE(board()->replay, nullptr);
    EXPECT_TRUE(board()->replay->isPlaying());
    // The board now holds the short stroke made after the clear, so a last frame equal to the
    // saved picture shows that the slot's log was played and not the board's own.
    playToTheEnd();
    Ptr<Image> last = board()->canvas->newImage();
    EXPECT_TRUE(test::samePixels(*last, *saved));
    // The slot's file holds straight alpha: the last frame written the same way is it.
    auto file = Image::createFromFile(Settings::saveGetImageFileName(6, true, false, false));
    ASSERT_TRUE(file);
    // Encoding and decoding the last frame puts it through the same change of alpha, with the same
    // rounding, as the file went through. Half-clear chalk compared directly could differ by that
    // rounding alone.
    std::vector<uint8_t> png = last->encodePng(true);
    auto written = Image::createFromPngData(png.data(), png.size());
    ASSERT_TRUE(written);
    EXPECT_TRUE(test::samePixels(*written, *file));
    h->seconds(BoardReplay::HOLD_SECONDS + 0.5);
    EXPECT_TRUE(test::samePixels(*board()->canvas->newImage(), *current))
        << "the board keeps its own drawing";
}

TEST_F(BoardReplayTest, AResizedBoardStopsTheReplayAndDrawsOnWithoutAWrongOne) {
    drawWithEverything();
    board()->menuActionsReplay();
    h->frames(2);
    ASSERT_NE(board()->replay, nullptr);
    // The resize comes in the middle of a replay, so the canvas has to be given back to the board
    // first; otherwise the replay's unfinished picture would be taken over as the drawing.
    h->runner().resizeFrame({1280, 720});
    h->frames(1);
    EXPECT_EQ(board()->replay, nullptr) << "the board comes back before it is resized";
    EXPECT_TRUE(board()->canvas->isEnabled());

    // Strokes on the new shape cannot join a log of the old one, even once it is back.
    stroke(300, 300, 600, 400);
    EXPECT_EQ(board()->recorder->getLog(), nullptr);
    h->runner().resizeFrame({1024, 768});
    h->frames(1);
    stroke(300, 300, 600, 400);
    EXPECT_EQ(board()->recorder->getLog(), nullptr);
    // A clear is what starts a log again, now with the size the canvas has at that moment.
    board()->menuActionsClear();
    stroke(300, 300, 600, 400);
    ASSERT_NE(board()->recorder->getLog(), nullptr);
    EXPECT_EQ(board()->recorder->getLog()->getWidth(), board()->canvas->getWidth());
}

TEST_F(BoardReplayTest, ASlotSavedWithoutALogKeepsNoOtherDrawingsLog) {
    stroke(200, 300, 500, 420);
    ASSERT_TRUE(board()->canvas->newImage()->saveToFile(
        Settings::saveGetImageFileName(2, true, false, false), true));
    ASSERT_TRUE(SlotDrawingLog::store(2, board()->recorder->getLog()));
    ASSERT_TRUE(SlotDrawingLog::load(2));
    // Storing no log counts as success and removes the one there, so a slot saved without a log
    // cannot keep an earlier drawing's.
    ASSERT_TRUE(SlotDrawingLog::store(2, nullptr));
    EXPECT_FALSE(SlotDrawingLog::exists(2));
    EXPECT_FALSE(SlotDrawingLog::load(2));
}

// The picture and the log are two files: a save killed between their writes, or a log
// that could not be written, leaves the slot's new picture beside the log of the one
// before. That log is no replay of the slot: not in the grid, not carried on by opening.
TEST_F(BoardReplayTest, ASlotsLogIsTheReplayOfItsOwnPictureOrOfNone) {
    const std::string picture = Settings::saveGetImageFileName(4, true, false, false);
    stroke(200, 300, 500, 420);
    // A copy, since the board's own log goes on with the strokes drawn below.
    const DrawingLog first = *board()->recorder->getLog();
    ASSERT_TRUE(board()->canvas->newImage()->saveToFile(picture, true));
    // The picture is written first because storing a log ties it to the picture the slot holds at
    // that time. Writing another picture afterwards breaks the tie, which is what the first case
    // does.
    ASSERT_TRUE(SlotDrawingLog::store(4, &first));
    ASSERT_TRUE(SlotDrawingLog::exists(4));
    ASSERT_TRUE(SlotDrawingLog::load(4));

    // The cases run in order on one slot and each builds on the last. The third still has no
    // picture, yet its log counts: it names none, so there is nothing for it to disagree with.
    struct Case {
        const char* slot;
        std::function<void()> make;
        bool replay;
    } cases[] = {
        {"a new picture beside the old log",
         [&] {
             stroke(200, 500, 600, 300);
             ASSERT_TRUE(board()->canvas->newImage()->saveToFile(picture, true));
         },
         false},
        {"the picture gone", [&] { std::remove(picture.c_str()); }, false},
        {"a log from before logs named their picture",
         [&] {
             // The bare encoding of the log, without the mark of its picture that store() adds,
             // written straight to the slot's path.
             std::vector<uint8_t> bytes = first.encode();
             ASSERT_TRUE(engine::FileUtils::writeFileAtomically(SlotDrawingLog::path(4),
                                                                bytes.data(), bytes.size()));
         },
         true},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(SlotDrawingLog::exists(4), c.replay) << c.slot;
        EXPECT_EQ(SlotDrawingLog::load(4).has_value(), c.replay) << c.slot;
    }

    // Opened through the menu, a new picture does not carry the old drawing's log on.
    ASSERT_TRUE(board()->canvas->newImage()->saveToFile(picture, true));
    ASSERT_TRUE(SlotDrawingLog::store(4, &first));
    // The log was stored with the picture before this stroke; the next save replaces only the
    // picture, as a save cut off halfway would.
    stroke(300, 200, 700, 250);
    ASSERT_TRUE(board()->canvas->newImage()->saveToFile(picture, true));
    board()->afterParent(TabrioLayer::ACTION_OPEN);
    h->seconds(0.5);
    auto* menu = h->find<SettingsSaveMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SaveMenuReplays::buttonOf(*menu, 4), nullptr);
    menu->doSaveOrLoad(menu->getSlotButton(4));
    h->frames(1);
    EXPECT_EQ(board()->recorder->getLog(), nullptr);
}

// Needs no app: a state is encoded and decoded in memory, with one blank 8 by 4 picture and a log
// of the same size.
TEST(BoardStateFileLog, ADamagedLogCostsTheReplayNotTheBoard) {
    auto picture = Image::create(8, 4);
    std::vector<BoardStateFile::Png> pngs{
        std::make_shared<const std::vector<uint8_t>>(picture->encodePng(true))};
    DrawingLog log(8, 4);
    std::vector<uint8_t> good = log.encode();
    std::vector<uint8_t> bad = good;
    // Flips a single bit in the middle of the log, the least damage there can be, and decoding has
    // to notice it.
    bad[bad.size() / 2] ^= 1;
    std::string error;
    for (const auto& [bytes, kept] : {std::pair{good, true}, std::pair{bad, false}}) {
        auto contents = BoardStateFile::decode(
            BoardStateFile::encode({}, pngs, std::make_shared<const std::vector<uint8_t>>(bytes)),
            error);
        // Decoding succeeds for both logs; a damaged one is dropped by itself and the pictures are
        // kept.
        ASSERT_TRUE(contents) << error;
        EXPECT_EQ(contents->log.has_value(), kept);
    }
    // A state written without a log is whole too: it decodes without one instead of failing.
    auto without = BoardStateFile::decode(BoardStateFile::encode({}, pngs), error);
    ASSERT_TRUE(without) << error;
    EXPECT_FALSE(without->log);
}
