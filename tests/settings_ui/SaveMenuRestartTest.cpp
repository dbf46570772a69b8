// A drawing saved into a slot comes back pixel for pixel when the slot is opened in a
// later run of the whole app on the same writable directory.
#include "app/BoardApp.h"
#include "app/TabrioLayer.h"
#include "engine/render/Image.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace test {
namespace {

using engine::Ptr;

HarnessOptions options(const std::string& writableDir) {
    HarnessOptions options;
    options.writableDir = writableDir;
    options.makeApplication = [] { return std::make_unique<BoardApp>(); };
    return options;
}

// Opens the menu on the board, picks the slot and answers yes.
SettingsSaveMenu* chooseSlot(AppHarness& app, bool save, int slot) {
    TabrioLayer* board = app.find<TabrioLayer>();
    const engine::Size& size = board->getContentSize();
    Ptr<SettingsSaveMenu> menu =
        SettingsSaveMenu::create(save, size.width, size.height, board->canvas);
    board->addChild(menu, 10);
    app.frames(1);
    auto tapOn = [&](const engine::Node* node) {
        const engine::Size& box = node->getContentSize();
        engine::Vec2 at = node->convertToWorldSpace({box.width / 2, box.height / 2});
        app.runner().getEventDispatcher().touchBegan(0, at);
        app.runner().getEventDispatcher().touchEnded(0, at);
    };
    tapOn(menu->getSlotButton(slot));
    Confirm* dialog = app.find<Confirm>();
    if (!dialog) {
        ADD_FAILURE() << "no question asked";
        return menu.get();
    }
    tapOn(dialog->getButtons()[1]);
    return menu.get();
}

TEST(SaveMenuRestart, ADrawingSavedInOneRunOpensPixelForPixelInTheNext) {
    TempDir dir;
    Ptr<engine::Image> drawn;
    {
        AppHarness app(options(dir.path()));
        ASSERT_TRUE(app.find<TabrioLayer>());
        app.down(0, 300, 400);
        for (int i = 1; i <= 20; ++i) {
            app.move(0, 300 + 15 * i, 400 + 6 * i);
            app.frames(1);
        }
        app.up(0, 600, 520);
        app.frames(1);
        drawn = app.find<TabrioLayer>()->canvas->newImage();
        chooseSlot(app, true, 3);
        app.seconds(1);
        EXPECT_FALSE(app.find<SettingsSaveMenu>()) << "the menu closes after the save";
        EXPECT_TRUE(Settings::saveExists(3));
    }
    AppHarness app(options(dir.path()));
    DrawingCanvas* canvas = app.find<TabrioLayer>()->canvas;
    canvas->clear();
    SettingsSaveMenu* menu = chooseSlot(app, false, 3);
    EXPECT_EQ(menu->getSlotButton(3)->getChildren().size(), 1u) << "slot 3 shows its drawing";
    Ptr<engine::Image> opened = canvas->newImage();
    ASSERT_EQ(opened->getDataSize(), drawn->getDataSize());
    EXPECT_TRUE(
        std::equal(opened->getData(), opened->getData() + opened->getDataSize(), drawn->getData()));
    // Something was drawn at all: the comparison is not between two empty boards.
    EXPECT_TRUE(std::any_of(drawn->getData(), drawn->getData() + drawn->getDataSize(),
                            [](uint8_t v) { return v != 0; }));
}

// Rows (from the top) of an upright picture that hold any ink.
std::pair<int, int> inkRows(const engine::Image& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y) {
        const uint8_t* row = image.getData() + size_t(y) * image.getWidth() * 4;
        for (int x = 0; x < image.getWidth(); ++x) {
            if (row[4 * x + 3] != 0) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST(SaveMenuRestart, ADrawingSavedOnALargerBoardOpensWhole) {
    TempDir dir;
    {
        AppHarness app(options(dir.path()));
        // Lines along the board's top and bottom edges, clear of the tools and the picker.
        for (engine::Vec2 start : {engine::Vec2(200, 745), engine::Vec2(380, 25)}) {
            app.down(0, start.x, start.y);
            for (int i = 1; i <= 10; ++i) {
                app.move(0, start.x + 6 * i, start.y);
                app.frames(1);
            }
            app.up(0, start.x + 60, start.y);
            app.frames(1);
        }
        chooseSlot(app, true, 2);
        app.seconds(1);
    }
    HarnessOptions wide = options(dir.path());
    wide.frameSize = {1280, 800};
    AppHarness app(wide);
    DrawingCanvas* canvas = app.find<TabrioLayer>()->canvas;
    ASSERT_EQ(canvas->getHeight(), 640);
    chooseSlot(app, false, 2);
    // Shrunk by 640 / 768: both lines are still on the board, near its edges.
    auto [top, bottom] = inkRows(*canvas->newImage());
    EXPECT_GE(top, 0);
    EXPECT_LT(top, 40);
    EXPECT_GT(bottom, 600);
}

} // namespace
} // namespace test
