#include "BoardFixture.h"
#include "canvas/DrawingCanvas.h"
#include "engine/render/Image.h"
#include "host/HostActivity.h"
#include "settings/Settings.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

class BoardCanvas : public ::testing::Test {
protected:
    void stroke(float x0, float y0, float x1, float y1) {
        h.down(0, x0, y0);
        for (int i = 1; i <= 8; ++i) {
            h.move(0, x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
            h.frames(1);
        }
        h.up(0, x1, y1);
        h.frames(1);
    }
    TabrioLayer* board() { return test::boardOf(h); }
    // The focus report as the host delivers it on the main thread.
    void focus(bool on) {
        host::HostActivity::windowFocusChanged(on);
        h.frames(1);
    }
    static bool samePixels(const engine::Image& a, const engine::Image& b) {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
               std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0;
    }

    test::AppHarness h{test::boardOptions()};
};

} // namespace

TEST_F(BoardCanvas, FocusRepairsOnlyWhenItTurnsTrue) {
    // Held, so that a rebuilt canvas cannot take the old one's address.
    engine::Ptr<DrawingCanvas> first(board()->canvas);
    h.runner().loseGraphicsContext();
    ASSERT_TRUE(first->needToReset());
    focus(true);
    engine::Ptr<DrawingCanvas> second(board()->canvas);
    EXPECT_NE(second.get(), first.get());
    EXPECT_FALSE(second->needToReset());

    h.runner().loseGraphicsContext();
    focus(true);
    EXPECT_EQ(board()->canvas, second.get()) << "a second true report repairs nothing";

    focus(false);
    focus(true);
    EXPECT_NE(board()->canvas, second.get());
    EXPECT_FALSE(board()->canvas->needToReset());
}

TEST_F(BoardCanvas, RepairKeepsTheSnapshotsAndRedrawsTheKeptOne) {
    Settings::setUndoRedoEnabled(true);
    stroke(100, 300, 400, 300);
    stroke(100, 400, 400, 500);
    engine::Ptr<DrawingCanvas> lost(board()->canvas);
    auto history = lost->getHistoryList();
    int index = lost->getHistoryIndex();
    ASSERT_GT(index, 0);
    auto picture = lost->newImage();
    lost->setEraseMode(true);
    lost->addDisabledTouches({1, 2, 3, 4});

    focus(true);
    h.runner().loseGraphicsContext();
    focus(false);
    focus(true);

    DrawingCanvas* rebuilt = board()->canvas;
    ASSERT_NE(rebuilt, lost.get());
    EXPECT_EQ(rebuilt->getHistoryList(), history);
    EXPECT_EQ(rebuilt->getHistoryIndex(), index);
    EXPECT_TRUE(rebuilt->isEraseMode());
    EXPECT_EQ(rebuilt->getDisabledTouches(), lost->getDisabledTouches());
    EXPECT_EQ(rebuilt->getLocalZOrder(), 1);
    EXPECT_TRUE(samePixels(*rebuilt->newImage(), *picture));
}

TEST_F(BoardCanvas, RebuildAtTheStartOfHistoryStaysBlank) {
    stroke(100, 300, 400, 300); // no snapshot: undo and redo are off
    focus(true);
    h.runner().loseGraphicsContext();
    focus(false);
    focus(true);
    auto picture = board()->canvas->newImage();
    auto blank = engine::Image::create(picture->getWidth(), picture->getHeight());
    EXPECT_TRUE(samePixels(*picture, *blank));
}
