// The board's saved state: its file refuses damage as a whole (damage to its drawing log
// alone costs only the log), the board writes it after each settled drawing and each new
// exercise (one write at a time, the latest state winning, a failed one tried again on a
// timer), when it leaves the screen's focus, goes to the background or closes (a line
// still being drawn then included), and puts it back at the next start, the exercise the
// drawing was copied from included.
#include "BoardFixture.h"
#include "app/BoardStateFile.h"
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "host/HostActivity.h"
#include "modules/ModuleMath.h"
#include "modules/ModuleWritings.h"
#include "settings/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/PixelCompare.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <utility>

using engine::Image;
using engine::Ptr;
using Kind = MenuModules::ModuleType;

namespace {

// Fills the whole picture with one opaque colour, four bytes to a pixel. The red value tells
// pictures apart once they have been through the file.
Ptr<Image> picture(int width, int height, uint8_t red) {
    auto image = Image::create(width, height);
    for (size_t i = 0; i < image->getDataSize(); i += 4) {
        image->getData()[i] = red;
        image->getData()[i + 3] = 255;
    }
    return image;
}

// Shared and constant, so one encoded picture can stand in a list several times without being
// copied.
BoardStateFile::Png png(const Image& image) {
    return std::make_shared<const std::vector<uint8_t>>(image.encodePng(true));
}

} // namespace

// The first picture in the list is the drawing and the rest are the snapshots, so three pictures
// come back as one drawing and two snapshots. History position 2 with two snapshots is still
// valid: the position may equal their number.
TEST(BoardStateFile, GivesBackWhatWasWritten) {
    ModuleExercise word;
    word.type = Kind::WritingWords;
    word.word = "koala";
    BoardState state{static_cast<int>(Kind::WritingWords), BoardState::SPONGE, 2, word};
    auto drawing = picture(8, 4, 30);
    std::vector<BoardStateFile::Png> pngs{png(*drawing), png(*picture(8, 4, 10)), png(*drawing)};
    std::string error;
    auto contents = BoardStateFile::decode(BoardStateFile::encode(state, pngs), error);
    ASSERT_TRUE(contents) << error;
    EXPECT_EQ(contents->state, state);
    EXPECT_TRUE(test::samePixels(*contents->drawing, *drawing));
    ASSERT_EQ(contents->snapshots.size(), 2u);
    // Red 10 belongs to the second picture, which shows that the snapshots keep their order and
    // begin right after the drawing.
    EXPECT_EQ(contents->snapshots[0]->getData()[0], 10);
}

// The first cases damage the bytes of a good file. The last four are encoded whole, so nothing
// about their bytes is wrong and decode() has to refuse them for the values they hold.
TEST(BoardStateFile, RefusesAnyDamageAsAWhole) {
    std::vector<BoardStateFile::Png> one{png(*picture(8, 4, 30))};
    const std::vector<uint8_t> good = BoardStateFile::encode({0, 1, 0, {}}, one);
    auto find = [&](const std::string& text) {
        return static_cast<size_t>(std::search(good.begin(), good.end(), text.begin(), text.end()) -
                                   good.begin());
    };
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        std::function<Bytes()> damage;
    } cases[] = {
        {"empty", [] { return Bytes{}; }},
        {"cut short", [&] { return Bytes(good.begin(), good.end() - 30); }},
        {"without its last byte", [&] { return Bytes(good.begin(), good.end() - 1); }},
        {"one more byte",
         [&] {
             Bytes b = good;
             b.push_back('\n');
             return b;
         }},
        {"another kind of file",
         [&] {
             Bytes b = good;
             b[0] = 'T';
             return b;
         }},
        {"a header number changed",
         [&] {
             Bytes b = good;
             // Offset 6 is the digit after "chalk ". The new value 2 is itself a possible chalk,
             // so a range check would let it pass; only a check over the bytes can notice the
             // change.
             b[find("chalk 1") + 6] = '2';
             return b;
         }},
        {"a byte of the picture flipped",
         [&] {
             Bytes b = good;
             // "IDAT" is four letters long and the compressed data after it begins with a two-byte
             // zlib header, so offset 6 hits the packed picture itself while the chunk's name and
             // length stay intact.
             b[find("IDAT") + 6] ^= 0x40;
             return b;
         }},
        {"more snapshots than the board keeps",
         [&] {
             // One of the pictures is the drawing, so MAX_SNAPSHOTS + 2 pictures make
             // MAX_SNAPSHOTS + 1 snapshots, one over the limit.
             std::vector<BoardStateFile::Png> many(BoardStateFile::MAX_SNAPSHOTS + 2, one[0]);
             return BoardStateFile::encode({0, 0, 0, {}}, many);
         }},
        {"a history position past its snapshots",
         [&] {
             // The single picture is the drawing, which leaves no snapshots, so 0 is the only
             // valid position and 1 is too far.
             return BoardStateFile::encode({0, 0, 1, {}}, one);
         }},
        {"an unknown module",
         [&] {
             return BoardStateFile::encode({9, 0, 0, {}}, one);
         }},
        {"no drawing",
         [&] {
             return BoardStateFile::encode({0, 0, 0, {}}, {});
         }},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BoardStateFile::decode(c.damage(), error)) << c.what;
        // A refusal must also give a reason, since the message is all a log could show of it.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

namespace {

// Where the drawing log's own bytes begin in a board state file, and how many there are.
std::pair<size_t, size_t> logPart(const std::vector<uint8_t>& file) {
    // Its line follows the last picture's IEND chunk and that chunk's CRC.
    const std::string iend = "IEND", key = "log ";
    auto at = std::find_end(file.begin(), file.end(), iend.begin(), iend.end());
    if (file.end() - at < 8 || !std::equal(key.begin(), key.end(), at + 8)) {
        return {0, 0};
    }
    auto digits = at + 8 + static_cast<ptrdiff_t>(key.size());
    auto newline = std::find(digits, file.end(), '\n');
    return {static_cast<size_t>(newline + 1 - file.begin()),
            std::stoul(std::string(digits, newline))};
}

} // namespace

// The file's checksum covers the log too, but the log also checks itself: damage that
// its check places in the log costs the replay only, when every picture is a whole PNG.
TEST(BoardStateFile, DamageToTheLogAloneKeepsThePicturesWithoutTheLog) {
    auto drawing = picture(8, 4, 30);
    std::vector<BoardStateFile::Png> pngs{png(*drawing), png(*picture(8, 4, 10)), png(*drawing)};
    DrawingLog log(8, 4);
    log.add({DrawingLog::Kind::Began, 0, 0, {1, 2}, {}});
    log.add({DrawingLog::Kind::Moved, 16, 0, {5, 2}, {}});
    log.add({DrawingLog::Kind::Ended, 32, 0, {5, 3}, {}});
    ModuleExercise numbers;
    numbers.type = Kind::WritingNumbers;
    const BoardState state{static_cast<int>(Kind::WritingNumbers), 1, 2, numbers};
    const std::vector<uint8_t> good = BoardStateFile::encode(
        state, pngs, std::make_shared<const std::vector<uint8_t>>(log.encode()));
    auto [logStart, logSize] = logPart(good);
    ASSERT_GT(logSize, 0u);
    using Bytes = std::vector<uint8_t>;
    // A byte inside the pixels of picture n (the drawing, then the snapshots).
    auto pixelsOf = [&](int n) {
        const std::string idat = "IDAT";
        auto at = good.begin();
        for (int i = 0; i <= n; ++i) {
            at = std::search(at + 1, good.end(), idat.begin(), idat.end());
        }
        return static_cast<size_t>(at - good.begin()) + 6;
    };
    auto flipped = [&](std::initializer_list<size_t> at) {
        Bytes b = good;
        for (size_t i : at) {
            b[i] ^= 0x10;
        }
        return b;
    };
    const std::string chalk = "chalk 1";
    const size_t chalkDigit =
        static_cast<size_t>(std::search(good.begin(), good.end(), chalk.begin(), chalk.end()) -
                            good.begin()) +
        6;
    struct Case {
        const char* what;
        Bytes bytes;
        bool restored;
    } cases[] = {
        {"a byte of the log flipped", flipped({logStart + logSize / 2}), true},
        {"the log's last byte flipped", flipped({logStart + logSize - 2}), true},
        {"cut short inside the log", Bytes(good.begin(), good.begin() + logStart + logSize / 2),
         true},
        {"a byte of the drawing flipped", flipped({pixelsOf(0)}), false},
        {"a byte of a snapshot flipped", flipped({pixelsOf(1)}), false},
        {"cut short inside the last picture", Bytes(good.begin(), good.begin() + logStart - 30),
         false},
        {"a byte of the log and one of the last picture flipped",
         flipped({logStart + logSize / 2, pixelsOf(2)}), false},
        {"a header number changed", flipped({chalkDigit}), false},
        {"the checksum changed", flipped({good.size() - 3}), false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto contents = BoardStateFile::decode(c.bytes, error);
        EXPECT_EQ(contents.has_value(), c.restored) << c.what << ": " << error;
        EXPECT_FALSE(error.empty()) << c.what;
        if (contents) {
            EXPECT_TRUE(contents->logLost) << c.what;
            EXPECT_FALSE(contents->log) << c.what;
            EXPECT_EQ(contents->state, state) << c.what;
            EXPECT_TRUE(test::samePixels(*contents->drawing, *drawing)) << c.what;
            EXPECT_EQ(contents->snapshots.size(), 2u) << c.what;
        }
    }
    std::string error;
    auto intact = BoardStateFile::decode(good, error);
    ASSERT_TRUE(intact) << error;
    EXPECT_FALSE(intact->logLost);
    EXPECT_EQ(intact->log, log);
}

namespace {

class SavedBoard : public ::testing::Test {
protected:
    SavedBoard() { start(); }

    // A fresh process on the same writable directory.
    void start(const std::string& language = "en", engine::Size frame = {1024, 768}) {
        h.reset();
        auto o = test::boardOptions(frame, language);
        o.writableDir = dir.path();
        h.emplace(o);
    }
    TabrioLayer* board() { return test::boardOf(*h); }
    void stroke(float x0, float y0, float x1, float y1, bool settle = true) {
        h->down(0, x0, y0);
        for (int i = 1; i <= 8; ++i) {
            h->move(0, x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
        }
        h->up(0, x1, y1);
        if (settle) {
            h->frames(2);
        }
    }
    std::optional<BoardStateFile::Contents> saved() {
        h->runner().waitForBackgroundWork();
        auto bytes = engine::FileUtils::getInstance().getDataFromFile(dir.path() +
                                                                      BoardStateFile::FILE_NAME);
        std::string error;
        return bytes ? BoardStateFile::decode(*bytes, error) : std::nullopt;
    }
    size_t saves() const { return h->log().count("Board state saved"); }
    size_t failures() const { return h->log().count("Board state could not be saved"); }
    size_t retries() const { return h->log().count("Board state write tried again"); }
    // Simulated time, each write landing in the frame after it was made.
    void wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            h->runner().waitForBackgroundWork();
            h->frames(1);
        }
    }

    // Declared before the harness and therefore destroyed after it: the app is gone before its
    // directory is removed.
    test::TempDir dir;
    std::optional<test::AppHarness> h;
};

} // namespace

// Three strokes with the last one undone leave three history entries at position 2, so undo and
// redo are both possible when the app restarts. The undo and redo in between add no entry.
TEST_F(SavedBoard, ARestartShowsTheDrawingModuleToolAndHistory) {
    Settings::setUndoRedoEnabled(true);
    board()->menuModulesSelected(Kind::WritingNumbers);
    stroke(100, 300, 400, 300);
    stroke(100, 400, 400, 500);
    board()->menuActionsUndo();
    board()->menuActionsRedo();
    board()->menuChalks->enable(3);
    // enable() marks the stick in the menu; this call hands its colour to the board, as the menu's
    // own report would.
    board()->menuChalkColorSelected(board()->menuChalks->getSelectedColor());
    stroke(500, 300, 700, 350);
    board()->menuActionsUndo();
    // Gives the board time to save the undo, which is the last change before the restart.
    h->frames(2);
    auto drawing = board()->canvas->newImage();
    auto color = board()->canvas->getChalkColor();

    start();
    EXPECT_TRUE(h->log().contains("Board state restored"));
    h->frames(2);
    EXPECT_EQ(saves(), 0u) << "nothing is written again until something changes";
    TabrioLayer* b = board();
    EXPECT_TRUE(test::samePixels(*b->canvas->newImage(), *drawing));
    ASSERT_TRUE(b->currentModule);
    EXPECT_EQ(b->currentModule->getType(), Kind::WritingNumbers);
    EXPECT_EQ(b->menuChalks->getSelectedColorIndex(), 3);
    EXPECT_EQ(b->canvas->getChalkColor(), color);
    EXPECT_EQ(b->canvas->getHistoryIndex(), 2);
    EXPECT_EQ(b->canvas->getHistoryList().size(), 3u);
    EXPECT_TRUE(b->menuActions->getItem(MenuActions::Item::Redo)->isEnabled());
    // One redo moves from position 2 to 3 and three undos lead back to 0, the blank board, so each
    // of the three restored entries is passed.
    b->menuActionsRedo();
    b->menuActionsUndo();
    b->menuActionsUndo();
    b->menuActionsUndo();
    EXPECT_EQ(test::inkPixels(*b->canvas->newImage()), 0) << "every step of the history came back";
}

// No frame runs between the strokes, so the first write is still open for the board when the
// second and third stroke end. Those two share one later write: three changes, two saves, and the
// second save carries change 3.
TEST_F(SavedBoard, StrokesDuringAWriteCollapseIntoOneThatFollowsWithTheLatest) {
    stroke(100, 300, 400, 300, false);
    stroke(100, 400, 400, 400, false);
    stroke(100, 500, 400, 500, false);
    h->frames(3);
    EXPECT_EQ(saves(), 2u);
    EXPECT_TRUE(h->log().contains("Board state saved (drawing change 3)"));
    auto contents = saved();
    ASSERT_TRUE(contents);
    EXPECT_TRUE(test::samePixels(*contents->drawing, *board()->canvas->newImage()));
}

TEST_F(SavedBoard, TheBinClearsTheSavedDrawing) {
    stroke(100, 300, 400, 300);
    board()->menuActionsClear();
    // Without these frames the restart could find the file from before the bin was used.
    h->frames(2);
    start();
    EXPECT_EQ(test::inkPixels(*board()->canvas->newImage()), 0);
}

// What changed without a stroke (here the tool) is written whenever the app may be left.
TEST_F(SavedBoard, LeavingTheAppWritesTheStateEvenWithTheLoopStopped) {
    struct Case {
        const char* when;
        std::function<void()> leave;
    } cases[] = {
        {"focus lost", [&] { host::HostActivity::windowFocusChanged(false); }},
        {"background", [&] { h->application().applicationDidEnterBackground(); }},
        {"window closed", [&] { h->application().applicationWillTerminate(); }},
    };
    for (const Case& c : cases) {
        start();
        // Reported as held first, so that the loss in the first case is a real change; that case
        // also leaves the focus off for the ones after it.
        host::HostActivity::windowFocusChanged(true);
        // From the second case on, start() brings back the sponge that the case before saved. A
        // chalk has to be picked again or the stroke would wipe instead of draw.
        board()->menuChalks->enable(1);
        board()->menuChalkColorSelected(board()->menuChalks->getSelectedColor());
        stroke(100, 300, 400, 300);
        board()->menuEraserSelected();
        // No frame runs between choosing the sponge and leaving, and the stroke's own save still
        // had the chalk. The sponge can therefore reach the file only through the call that leaves
        // the app.
        c.leave();
        auto contents = saved();
        ASSERT_TRUE(contents) << c.when;
        EXPECT_EQ(contents->state.chalkIndex, BoardState::SPONGE) << c.when;
        EXPECT_GT(test::inkPixels(*contents->drawing), 0) << c.when;
    }
}

// The host may never report the end of a finger still down when the app leaves: the line
// ends there, as a cancelled touch, and is written with the board; a late end adds nothing.
TEST_F(SavedBoard, ALineStillBeingDrawnWhenTheAppIsLeftIsWrittenWithIt) {
    struct Case {
        const char* when;
        std::function<void()> leave;
    } cases[] = {
        {"background", [&] { h->application().applicationDidEnterBackground(); }},
        {"window closed", [&] { h->application().applicationWillTerminate(); }},
    };
    for (const Case& c : cases) {
        // Each from a blank board, so that what is read back is this case's.
        std::remove((dir.path() + BoardStateFile::FILE_NAME).c_str());
        start();
        h->down(0, 100, 300);
        for (int i = 1; i <= 8; ++i) {
            h->move(0, 100 + 40 * i, 300);
        }
        c.leave();
        auto contents = saved();
        ASSERT_TRUE(contents) << c.when;
        EXPECT_GT(test::inkPixels(*contents->drawing), 0) << c.when;
        EXPECT_TRUE(test::samePixels(*contents->drawing, *board()->canvas->newImage())) << c.when;
        h->up(0, 420, 300);
        EXPECT_EQ(board()->autosave->getDrawingChanges(), 1) << c.when;
    }
}

// A file that is not restored may still hold the drawing (a damaged log or snapshot, a
// read that failed once): the next stroke must not write over it.
TEST_F(SavedBoard, ADamagedFileIsLoggedKeptAsideAndTheNextStrokeIsSavedBesideIt) {
    stroke(100, 300, 400, 300);
    std::string path = dir.path() + BoardStateFile::FILE_NAME;
    auto bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    ASSERT_TRUE(bytes);
    bytes->resize(bytes->size() / 2);
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, bytes->data(), bytes->size()));

    for (int run = 1; run <= 2; ++run) {
        start();
        EXPECT_TRUE(h->log().contains("not restored"));
        EXPECT_EQ(test::inkPixels(*board()->canvas->newImage()), 0);
        stroke(100, 400, 400, 400);
        EXPECT_TRUE(saved());
        auto aside = engine::FileUtils::getInstance().getDataFromFile(path + ".unread-" +
                                                                      std::to_string(run));
        ASSERT_TRUE(aside) << "run " << run;
        EXPECT_EQ(*aside, *bytes) << "run " << run;
        // Damaged again, for the next run.
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, bytes->data(), bytes->size()));
    }
}

TEST_F(SavedBoard, AFileDamagedInItsLogAloneGivesBackTheDrawingWithoutItsReplay) {
    stroke(100, 300, 400, 300);
    auto drawing = board()->canvas->newImage();
    std::string path = dir.path() + BoardStateFile::FILE_NAME;
    ASSERT_TRUE(saved());
    auto bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    ASSERT_TRUE(bytes);
    auto [logStart, logSize] = logPart(*bytes);
    ASSERT_GT(logSize, 0u);
    (*bytes)[logStart + logSize / 2] ^= 0x10;
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, bytes->data(), bytes->size()));

    start();
    EXPECT_TRUE(h->log().contains("restored without its drawing log"));
    EXPECT_TRUE(test::samePixels(*board()->canvas->newImage(), *drawing));
    EXPECT_EQ(board()->recorder->getLog(), nullptr) << "no replay of what came before";
    auto aside = engine::FileUtils::getInstance().getDataFromFile(path + ".unread-1");
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, *bytes);
    stroke(100, 400, 400, 400);
    auto contents = saved();
    ASSERT_TRUE(contents);
    EXPECT_TRUE(test::samePixels(*contents->drawing, *board()->canvas->newImage()));
}

// A disk that was full while the child drew and frees up later, with nothing else asking
// for a save before the app is killed: the timer writes the drawing.
TEST_F(SavedBoard, AFailedWriteIsTriedAgainLaterEachTimeUntilTheDiskTakesIt) {
    std::optional<test::FileSizeLimit> diskFull(std::in_place, 0);
    stroke(100, 300, 400, 300);
    wait(0.1);
    EXPECT_EQ(failures(), 1u);
    // Tried again after 2, 4, 8, 16 and 32 seconds, then once a minute: six times in the
    // first 130 seconds, each after the last has failed.
    wait(130);
    EXPECT_EQ(retries(), 6u);
    EXPECT_EQ(failures(), 7u);

    diskFull.reset();
    wait(BoardAutosave::LONGEST_RETRY_SECONDS);
    EXPECT_TRUE(h->log().contains("Board state saved (drawing change 1)"));
    auto contents = saved();
    ASSERT_TRUE(contents);
    EXPECT_TRUE(test::samePixels(*contents->drawing, *board()->canvas->newImage()));
    wait(3 * BoardAutosave::LONGEST_RETRY_SECONDS);
    EXPECT_EQ(retries(), 7u) << "nothing is tried again once written";
    EXPECT_EQ(saves(), 1u);
}

// A stroke made while a failed write waits for its timer is written in its place, and
// the older write is never tried again after it.
TEST_F(SavedBoard, AStrokeWhileAFailedWriteWaitsTakesItsPlace) {
    for (bool fullAtTheStroke : {false, true}) {
        start();
        std::optional<test::FileSizeLimit> diskFull(std::in_place, 0);
        stroke(100, 300, 400, 300);
        wait(0.1);
        ASSERT_EQ(failures(), 1u);
        if (!fullAtTheStroke) {
            diskFull.reset();
        }
        stroke(100, 400, 400, 400);
        wait(0.1);
        diskFull.reset();
        wait(3 * BoardAutosave::LONGEST_RETRY_SECONDS);
        EXPECT_EQ(retries(), fullAtTheStroke ? 1u : 0u) << fullAtTheStroke;
        EXPECT_FALSE(h->log().contains("tried again (drawing change 1)")) << fullAtTheStroke;
        EXPECT_EQ(h->log().count("Board state saved (drawing change 2)"), 1u) << fullAtTheStroke;
        EXPECT_EQ(saves(), 1u) << fullAtTheStroke;
        auto contents = saved();
        ASSERT_TRUE(contents) << fullAtTheStroke;
        EXPECT_TRUE(test::samePixels(*contents->drawing, *board()->canvas->newImage()))
            << fullAtTheStroke;
    }
}

// A start on a screen of another shape (a window made fullscreen on another monitor)
// shows the kept drawing whole, as a resize while running does: cut to the new board, its
// edges would be gone for good with the next save.
TEST_F(SavedBoard, ARestartOnAnotherShapeShowsTheWholeDrawingAndSavesItWhole) {
    stroke(30, 400, 110, 400);
    stroke(910, 400, 990, 400);
    ASSERT_TRUE(saved());

    start("en", {1024, 1024});
    const DrawingCanvas& canvas = *board()->canvas;
    ASSERT_EQ(canvas.getWidth(), 768);
    // Ink in the columns left and right of the middle third of the board.
    auto sides = [](const engine::Image& image) {
        int left = 0, right = 0;
        for (int y = 0; y < image.getHeight(); ++y) {
            const uint8_t* row = image.row(y);
            for (int x = 0; x < image.getWidth(); ++x) {
                int ink = row[4 * x + 3] > 0;
                left += x < image.getWidth() / 3 ? ink : 0;
                right += x >= image.getWidth() * 2 / 3 ? ink : 0;
            }
        }
        return std::pair{left, right};
    };
    auto [left, right] = sides(*canvas.newImage());
    EXPECT_GT(left, 0) << "the left stroke was cut off";
    EXPECT_GT(right, 0) << "the right stroke was cut off";

    stroke(384, 300, 384, 500);
    auto contents = saved();
    ASSERT_TRUE(contents);
    auto [keptLeft, keptRight] = sides(*contents->drawing);
    EXPECT_GT(keptLeft, 0);
    EXPECT_GT(keptRight, 0);
}

// Read in a failure message as what the child would see.
void PrintTo(const ModuleExercise& e, std::ostream* out) {
    *out << "kind " << static_cast<int>(e.type) << ", level " << e.difficulty << ", " << e.first
         << " " << e.second << " " << e.result << ", model " << e.index << " \"" << e.word << "\"";
}

namespace {

using Touch = engine::Widget::TouchEventType;

// A new exercise as the child asks for one: the next arrow, or a star of the math panel.
void nextExercise(Modules* module) {
    // The two module families react to different touch phases: math to the press, writing to the
    // release. With any other module, or none, nothing happens.
    if (auto* math = dynamic_cast<ModuleMath*>(module)) {
        math->nextTouched(math->getNextButton(), Touch::Began);
    } else if (auto* writing = dynamic_cast<ModuleWritings*>(module)) {
        writing->nextTouched(writing->getNextButton(), Touch::Ended);
    }
}

// The stars sit in the last child of the difficulty panel, each tagged with its level. A failed
// assertion leaves only this helper, not the test that called it.
void touchStar(Modules* module, int level) {
    auto* math = dynamic_cast<ModuleMath*>(module);
    ASSERT_TRUE(math);
    auto* row = math->getDifficultyPanel()->getChildren().back().get();
    math->difficultyChanged(dynamic_cast<engine::Widget*>(row->getChildByTag(level)), Touch::Began);
}

} // namespace

TEST_F(SavedBoard, ARestartShowsTheExerciseTheDrawingWasCopiedFrom) {
    struct Case {
        Kind kind;
        const char* language;
        // Stars touched, then next presses (each wipes the board); then whether the child
        // copies the exercise. Without a stroke the exercise is written all the same.
        int star, presses;
        bool copied;
    } cases[] = {
        {Kind::MathAddition, "en", 0, 0, false},       {Kind::MathSubtraction, "en", 2, 0, true},
        {Kind::MathMultiplication, "en", 3, 2, false}, {Kind::MathDivision, "fr", 3, 1, true},
        {Kind::WritingCapitals, "en", 0, 5, true},     {Kind::WritingLowercase, "fr", 0, 25, false},
        {Kind::WritingNumbers, "en", 0, 8, true},      {Kind::WritingWords, "en", 0, 0, false},
        {Kind::WritingWords, "en", 0, 3, true},        {Kind::WritingWords, "fr", 0, 0, true},
        {Kind::WritingWords, "fr", 0, 7, false},
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(static_cast<int>(c.kind)) + " " + c.language + " " +
                           std::to_string(c.star) + " " + std::to_string(c.presses);
        start(c.language);
        // start() may have brought back the module of the previous case. Closing it lets the
        // stroke below put ink on a plain board, which later shows whether the exercise was wiped.
        board()->menuModulesSelected(Kind::None);
        stroke(100, 200, 400, 200);
        board()->menuModulesSelected(c.kind);
        ASSERT_TRUE(board()->currentModule) << what;
        if (c.star) {
            // Level 0 stands for touching no star, which leaves the level as it is.
            touchStar(board()->currentModule, c.star);
        }
        for (int i = 0; i < c.presses; ++i) {
            nextExercise(board()->currentModule);
        }
        if (c.copied) {
            stroke(100, 300, 400, 300);
        }
        h->frames(3);
        // Taken from the running module before the restart; the file and the restarted board are
        // both measured against it.
        ModuleExercise kept = board()->currentModule->getShownExercise();
        auto drawing = board()->canvas->newImage();
        auto written = saved();
        ASSERT_TRUE(written) << what;
        EXPECT_EQ(written->state.exercise, kept) << what;

        start(c.language);
        TabrioLayer* b = board();
        ASSERT_TRUE(b->currentModule) << what;
        EXPECT_EQ(b->currentModule->getType(), c.kind) << what;
        EXPECT_EQ(b->currentModule->getShownExercise(), kept) << what;
        EXPECT_FALSE(h->log().contains("not shown")) << what;
        EXPECT_TRUE(test::samePixels(*b->canvas->newImage(), *drawing)) << what;
        // Picking a module keeps the first stroke, while a star or a next press wipes it. Ink is
        // therefore left if the child copied the exercise or if nothing was pressed: star 3 with
        // two presses and no copy must be blank, star 0 with no presses must not.
        EXPECT_EQ(test::inkPixels(*drawing) > 0, c.copied || (c.presses == 0 && c.star == 0))
            << what;
        if (auto* math = dynamic_cast<ModuleMath*>(b->currentModule)) {
            // The level has to come back in the panel and in the stored settings, or the next
            // exercise would be made for another level than the one shown.
            EXPECT_EQ(math->getShownDifficulty(), kept.difficulty) << what;
            EXPECT_EQ(Settings::modulesMathGetDifficulty(), kept.difficulty) << what;
        }
    }
}

// A file that holds an exercise the module refuses (a word list changed with the app,
// say) still gives back the drawing; the module shows a new exercise.
TEST_F(SavedBoard, AKeptExerciseThatMakesNoSenseCostsOnlyTheExercise) {
    ModuleExercise sum;
    sum.type = Kind::MathAddition;
    sum.difficulty = 1;
    sum.first = 40;
    sum.second = 30;
    // 40 + 30 is 70, so the result 71 contradicts the sum and the module must turn it down.
    sum.result = 71;
    ModuleExercise word;
    word.type = Kind::WritingWords;
    word.word = "unicorn";
    for (const ModuleExercise& bad : {sum, word}) {
        std::vector<BoardStateFile::Png> pngs{png(*picture(1024, 768, 200))};
        // The file itself is well formed and passes decode(); the refusal comes later, when the
        // module is asked to show the exercise.
        auto bytes = BoardStateFile::encode({static_cast<int>(bad.type), 0, 0, bad}, pngs);
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(dir.path() + BoardStateFile::FILE_NAME,
                                                           bytes.data(), bytes.size()));
        start();
        EXPECT_TRUE(h->log().contains("Board state restored"));
        EXPECT_TRUE(h->log().contains("not shown; a new one instead"));
        TabrioLayer* b = board();
        ASSERT_TRUE(b->currentModule);
        EXPECT_EQ(b->currentModule->getType(), bad.type);
        EXPECT_NE(b->currentModule->getShownExercise(), bad);
        // The stored picture is ink all over at the board's full size, so a single lost pixel
        // would make the count fall short of 786432.
        EXPECT_EQ(test::inkPixels(*b->canvas->newImage()), 1024 * 768);
    }
}

namespace {

// A file as the build before exercises were kept wrote it.
std::vector<uint8_t> firstVersionFile(int module, int chalk, const BoardStateFile::Png& drawing) {
    // The header is plain text with one value to a line, and the png line gives the byte count so
    // that a reader knows where the picture ends. There is no line for an exercise.
    std::string header = "tabrio board state 1\nmodule " + std::to_string(module) + "\nchalk " +
                         std::to_string(chalk) + "\nhistory 0\npictures 1\npng " +
                         std::to_string(drawing->size()) + "\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), drawing->begin(), drawing->end());
    // The check value covers the header and the picture but not the end line. Every byte is mixed
    // in before the multiplication, so swapped bytes change the result too; the 64-bit product
    // simply wraps. Both constants have to match what decode() uses for this format.
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    char end[40];
    // Always 16 hexadecimal digits with leading zeros, so the end line has a fixed length of 21
    // characters and fits the buffer.
    std::snprintf(end, sizeof end, "end %016" PRIx64 "\n", h);
    bytes.insert(bytes.end(), end, end + std::strlen(end));
    return bytes;
}

} // namespace

TEST_F(SavedBoard, AFileFromBeforeExercisesWereKeptStillRestoresTheBoard) {
    auto bytes =
        firstVersionFile(static_cast<int>(Kind::WritingNumbers), 2, png(*picture(1024, 768, 200)));
    std::string error;
    auto contents = BoardStateFile::decode(bytes, error);
    ASSERT_TRUE(contents) << error;
    // A field that the old format lacks is left at its default instead of making the file invalid.
    EXPECT_EQ(contents->state.exercise, ModuleExercise());

    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(dir.path() + BoardStateFile::FILE_NAME,
                                                       bytes.data(), bytes.size()));
    start();
    EXPECT_TRUE(h->log().contains("Board state restored"));
    // A default exercise counts as none kept. The module starts with its first one, index 0, and
    // nothing is reported as refused.
    EXPECT_FALSE(h->log().contains("not shown"));
    TabrioLayer* b = board();
    ASSERT_TRUE(b->currentModule);
    EXPECT_EQ(b->currentModule->getType(), Kind::WritingNumbers);
    EXPECT_EQ(b->currentModule->getShownExercise().index, 0);
    EXPECT_EQ(b->menuChalks->getSelectedColorIndex(), 2);
    EXPECT_EQ(test::inkPixels(*b->canvas->newImage()), 1024 * 768);

    // The next write is in the current format, the exercise with it.
    nextExercise(b->currentModule);
    h->frames(2);
    auto rewritten = saved();
    ASSERT_TRUE(rewritten);
    // One press from index 0 gives 1. The old format has no place for this value, so finding it
    // proves that the file was rewritten in the new one.
    EXPECT_EQ(rewritten->state.exercise.index, 1);
}
