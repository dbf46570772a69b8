// The board's saved state: its file refuses damage as a whole, the board writes it after
// each settled drawing (one write at a time, the latest state winning), when it leaves
// the screen's focus, goes to the background or closes, and puts it back at the next
// start.
#include "BoardFixture.h"
#include "app/BoardStateFile.h"
#include "engine/platform/FileUtils.h"
#include "host/HostActivity.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using engine::Image;
using engine::Ptr;
using Kind = MenuModules::ModuleType;

namespace {

Ptr<Image> picture(int width, int height, uint8_t red) {
    auto image = Image::create(width, height);
    for (size_t i = 0; i < image->getDataSize(); i += 4) {
        image->getData()[i] = red;
        image->getData()[i + 3] = 255;
    }
    return image;
}

BoardStateFile::Png png(const Image& image) {
    return std::make_shared<const std::vector<uint8_t>>(image.encodePng(true));
}

bool samePixels(const Image& a, const Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0;
}

int inkPixels(const Image& image) {
    int n = 0;
    for (size_t i = 3; i < image.getDataSize(); i += 4) {
        n += image.getData()[i] > 0;
    }
    return n;
}

} // namespace

TEST(BoardStateFile, GivesBackWhatWasWritten) {
    BoardState state{static_cast<int>(Kind::WritingWords), BoardState::SPONGE, 2};
    auto drawing = picture(8, 4, 30);
    std::vector<BoardStateFile::Png> pngs{png(*drawing), png(*picture(8, 4, 10)), png(*drawing)};
    std::string error;
    auto contents = BoardStateFile::decode(BoardStateFile::encode(state, pngs), error);
    ASSERT_TRUE(contents) << error;
    EXPECT_EQ(contents->state, state);
    EXPECT_TRUE(samePixels(*contents->drawing, *drawing));
    ASSERT_EQ(contents->snapshots.size(), 2u);
    EXPECT_EQ(contents->snapshots[0]->getData()[0], 10);
}

TEST(BoardStateFile, RefusesAnyDamageAsAWhole) {
    std::vector<BoardStateFile::Png> one{png(*picture(8, 4, 30))};
    const std::vector<uint8_t> good = BoardStateFile::encode({0, 1, 0}, one);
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
             b[find("chalk 1") + 6] = '2';
             return b;
         }},
        {"a byte of the picture flipped",
         [&] {
             Bytes b = good;
             b[find("IDAT") + 6] ^= 0x40;
             return b;
         }},
        {"more snapshots than the board keeps",
         [&] {
             std::vector<BoardStateFile::Png> many(BoardStateFile::MAX_SNAPSHOTS + 2, one[0]);
             return BoardStateFile::encode({0, 0, 0}, many);
         }},
        {"a history position past its snapshots",
         [&] {
             return BoardStateFile::encode({0, 0, 1}, one);
         }},
        {"an unknown module",
         [&] {
             return BoardStateFile::encode({9, 0, 0}, one);
         }},
        {"no drawing",
         [&] {
             return BoardStateFile::encode({0, 0, 0}, {});
         }},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BoardStateFile::decode(c.damage(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

namespace {

class SavedBoard : public ::testing::Test {
protected:
    SavedBoard() { start(); }

    // A fresh process on the same writable directory.
    void start() {
        h.reset();
        auto o = test::boardOptions();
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

    test::TempDir dir;
    std::optional<test::AppHarness> h;
};

} // namespace

TEST_F(SavedBoard, ARestartShowsTheDrawingModuleToolAndHistory) {
    Settings::setUndoRedoEnabled(true);
    board()->menuModulesSelected(Kind::WritingNumbers);
    stroke(100, 300, 400, 300);
    stroke(100, 400, 400, 500);
    board()->menuActionsUndo();
    board()->menuActionsRedo();
    board()->menuChalks->enable(3);
    board()->menuChalkColorSelected(board()->menuChalks->getSelectedColor());
    stroke(500, 300, 700, 350);
    board()->menuActionsUndo();
    h->frames(2);
    auto drawing = board()->canvas->newImage();
    auto color = board()->canvas->getChalkColor();

    start();
    EXPECT_TRUE(h->log().contains("Board state restored"));
    h->frames(2);
    EXPECT_EQ(saves(), 0u) << "nothing is written again until something changes";
    TabrioLayer* b = board();
    EXPECT_TRUE(samePixels(*b->canvas->newImage(), *drawing));
    ASSERT_TRUE(b->currentModule);
    EXPECT_EQ(b->currentModule->getType(), Kind::WritingNumbers);
    EXPECT_EQ(b->menuChalks->getSelectedColorIndex(), 3);
    EXPECT_EQ(b->canvas->getChalkColor(), color);
    EXPECT_EQ(b->canvas->getHistoryIndex(), 2);
    EXPECT_EQ(b->canvas->getHistoryList().size(), 3u);
    EXPECT_TRUE(b->menuActions->getItem(MenuActions::Item::Redo)->isEnabled());
    b->menuActionsRedo();
    b->menuActionsUndo();
    b->menuActionsUndo();
    b->menuActionsUndo();
    EXPECT_EQ(inkPixels(*b->canvas->newImage()), 0) << "every step of the history came back";
}

TEST_F(SavedBoard, StrokesDuringAWriteCollapseIntoOneThatFollowsWithTheLatest) {
    stroke(100, 300, 400, 300, false);
    stroke(100, 400, 400, 400, false);
    stroke(100, 500, 400, 500, false);
    h->frames(3);
    EXPECT_EQ(saves(), 2u);
    EXPECT_TRUE(h->log().contains("Board state saved (drawing change 3)"));
    auto contents = saved();
    ASSERT_TRUE(contents);
    EXPECT_TRUE(samePixels(*contents->drawing, *board()->canvas->newImage()));
}

TEST_F(SavedBoard, TheBinClearsTheSavedDrawing) {
    stroke(100, 300, 400, 300);
    board()->menuActionsClear();
    h->frames(2);
    start();
    EXPECT_EQ(inkPixels(*board()->canvas->newImage()), 0);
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
        host::HostActivity::windowFocusChanged(true);
        board()->menuChalks->enable(1);
        board()->menuChalkColorSelected(board()->menuChalks->getSelectedColor());
        stroke(100, 300, 400, 300);
        board()->menuEraserSelected();
        c.leave();
        auto contents = saved();
        ASSERT_TRUE(contents) << c.when;
        EXPECT_EQ(contents->state.chalkIndex, BoardState::SPONGE) << c.when;
        EXPECT_GT(inkPixels(*contents->drawing), 0) << c.when;
    }
}

TEST_F(SavedBoard, ADamagedFileIsLoggedTheBoardStartsBlankAndTheNextStrokeReplacesIt) {
    stroke(100, 300, 400, 300);
    std::string path = dir.path() + BoardStateFile::FILE_NAME;
    auto bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    ASSERT_TRUE(bytes);
    bytes->resize(bytes->size() / 2);
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, bytes->data(), bytes->size()));

    start();
    EXPECT_TRUE(h->log().contains("not restored"));
    EXPECT_EQ(inkPixels(*board()->canvas->newImage()), 0);
    stroke(100, 400, 400, 400);
    EXPECT_TRUE(saved());
}
