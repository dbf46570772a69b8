// The save and open menu: the slot grid, confirming, saving and opening with the loading
// indicator, the closing delay, the taps it ignores while busy, and failed writes.
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/PixelCompare.h"
#include "support/settings_ui/SettingsUiFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

using engine::Ptr;

// Size of the picture generated for the thumbnail frame. The grid test derives its slot positions
// from these two values, so changing either one moves the expected numbers there too.
constexpr float FRAME_W = 160;
constexpr float FRAME_H = 120;

// Makes every file write of the process fail while alive: the directory is read-only
// and, since root ignores that, files may not grow past zero bytes either.
class UnwritableDirectory {
public:
    // Read and execute stay granted so that files already in the directory can still be opened,
    // while none can be created, renamed or removed. The size limit is a member with its own
    // initializer, so it is in force before this body runs.
    explicit UnwritableDirectory(const std::string& dir) : dir_(dir) {
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
    }
    // Gives the owner full rights again, so later steps can write there. This body runs before the
    // members are destroyed, so the size limit is lifted last.
    ~UnwritableDirectory() {
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    }

private:
    std::string dir_;
    test::FileSizeLimit noGrowth_{0};
};

// Puts a real canvas and the menu on the fixture's scene and records host calls. Tests write slots
// first, then open the menu, tap a slot, answer the question and step the clock by frames or
// seconds.
class SaveMenu : public SettingsUiFixture {
protected:
    void SetUp() override {
        SettingsUiFixture::SetUp();
        // The pictures have to exist before the canvas and the menu that use them are created.
        resources->picture(SETTINGS_SAVE_THUMBNAIL_FRAME, FRAME_W, FRAME_H);
        resources->picture(DrawingCanvas::NORMAL_BRUSH_FILE, 8, 8);
        resources->picture(DrawingCanvas::LIGHT_BRUSH_FILE, 8, 8);
        std::map<std::string, std::string> table;
        for (const char* key : {"save_save_message", "save_load_message", "save_failed_message",
                                "save_saved_message", "commun_cancel", "commun_yes"}) {
            table[key] = text(key);
        }
        strings(table);
        // A new recorder for each test, so call counts and toasts start from nothing.
        host = std::make_shared<host::RecordingHost>();
        host::HostActivity::setBackend(host);
        canvas = DrawingCanvas::create(96, 72, true, false, false, true);
        ASSERT_TRUE(canvas);
        // Fills the canvas with one opaque colour, so a saved picture has known content to
        // compare.
        canvas->beginWithClear({200, 40, 90, 255});
        canvas->end();
        scene->addChild(canvas);
    }
    void TearDown() override {
        // The references are dropped and the host is detached before the base fixture takes down
        // what they were built on.
        menu = nullptr;
        canvas = nullptr;
        host::HostActivity::setBackend(nullptr);
        SettingsUiFixture::TearDown();
    }

    void open(bool save) {
        menu = SettingsSaveMenu::create(save, 1024, 768, canvas.get());
        ASSERT_TRUE(menu);
        scene->addChild(menu, 10);
        frames(1);
    }
    // The question on screen, if any.
    Confirm* dialog() const {
        // An answered question stays a child of the menu while it fades, so one that is exiting is
        // passed over here. dialogs() counts those as well.
        for (const auto& child : menu->getChildren()) {
            if (auto* d = dynamic_cast<Confirm*>(child.get()); d && !d->isExiting()) {
                return d;
            }
        }
        return nullptr;
    }
    int dialogs() const {
        int n = 0;
        for (const auto& child : menu->getChildren()) {
            n += dynamic_cast<Confirm*>(child.get()) != nullptr;
        }
        return n;
    }
    void tapSlot(int slot) { tapOn(menu->getSlotButton(slot)); }
    // Index 0 cancel, 1 yes.
    void answer(int index) {
        // A failed assertion leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(dialog());
        tapOn(dialog()->getButtons()[index]);
    }
    std::string slotPath(int slot) const {
        return Settings::saveGetImageFileName(slot, true, false, false);
    }
    // Fills a picture of the canvas's own size, 96 by 72, with one colour, four bytes per pixel.
    // The copy starts at r and relies on the four components lying next to each other. Call it
    // before open() when the menu is meant to find the slot filled.
    void writeSlot(int slot, engine::Color4B color) const {
        Ptr<engine::Image> image = engine::Image::create(96, 72);
        for (size_t i = 0; i < image->getDataSize(); i += 4) {
            std::copy_n(&color.r, 4, image->getData() + i);
        }
        ASSERT_TRUE(image->saveToFile(slotPath(slot), true));
    }
    // The test's own reference keeps the menu alive after it leaves the scene, so it can still be
    // asked for its parent.
    bool onScreen() const { return menu->getParent() != nullptr; }
    // The texts of the toasts shown so far.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const host::HostCall& call : host->calls()) {
            if (call.method == "fromCPPToast") {
                texts.push_back(std::get<std::string>(call.args.at(0)));
            }
        }
        return texts;
    }

    std::shared_ptr<host::RecordingHost> host;
    Ptr<DrawingCanvas> canvas;
    Ptr<SettingsSaveMenu> menu;
};

TEST_F(SaveMenu, SlotsRunRowByRowFromTheTopLeft) {
    open(true);
    // Five columns and four rows with gaps of 25: 5 * 160 + 4 * 25 = 900 wide, 4 * 120 + 3 * 25 =
    // 555 high.
    const float gridW = 5 * FRAME_W + 4 * 25;
    const float gridH = 4 * FRAME_H + 3 * 25;
    EXPECT_EQ(menu->getGrid()->getContentSize(), engine::Size(gridW, gridH));
    EXPECT_EQ(menu->getGrid()->getPosition(), engine::Vec2(512, 384));
    EXPECT_EQ(menu->getGrid()->getChildren().size(), 20u);
    struct Case {
        int slot, column, row;
    };
    // Rows count from the top while y grows upwards. Slot 7 is column 2, row 1, so its centre is x
    // = 2 * 185 + 80 = 450 and y = 555 - (145 + 60) = 350.
    for (const Case& c : {Case{0, 0, 0}, Case{7, 2, 1}, Case{19, 4, 3}}) {
        SCOPED_TRACE(c.slot);
        engine::Button* button = menu->getSlotButton(c.slot);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(button->getPosition(),
                  engine::Vec2(c.column * (FRAME_W + 25) + FRAME_W / 2,
                               gridH - (c.row * (FRAME_H + 25) + FRAME_H / 2)));
    }
    // The last slot's lower-right corner is the grid's, in the middle of the screen.
    EXPECT_EQ(centreOf(menu->getSlotButton(19)) + engine::Vec2(FRAME_W / 2, -FRAME_H / 2),
              engine::Vec2(512 + gridW / 2, 384 - gridH / 2));
}

TEST_F(SaveMenu, OpenModeRefusesEmptySlotsAndAsksBeforeOpeningAFilledOne) {
    // Written before the menu opens, so slot 3 is the filled one and slot 0 stays empty.
    writeSlot(3, {10, 200, 30, 255});
    open(false);
    engine::Button* empty = menu->getSlotButton(0);
    EXPECT_FALSE(empty->isEnabled());
    // 102 is 40 percent of 255.
    EXPECT_EQ(empty->getOpacity(), 102);

    // A tap that fell through the disabled button would reach the background, which closes an idle
    // menu.
    tapSlot(0);
    frames(1);
    EXPECT_FALSE(dialog());
    EXPECT_FALSE(menu->isExiting()) << "the tap reached the background";

    tapSlot(3);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), text("save_load_message"));
    EXPECT_TRUE(menu->isConfirming());
}

TEST_F(SaveMenu, CancellingLeavesTheMenuOpenForAnotherChoice) {
    open(true);
    tapSlot(4);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), text("save_save_message"));
    answer(0);
    // Long enough for the cancelled question to fade, and for a closing wrongly started by the
    // cancel to show.
    seconds(1);
    EXPECT_FALSE(menu->isConfirming());
    EXPECT_FALSE(menu->isBusy());
    EXPECT_TRUE(onScreen());
    EXPECT_FALSE(menu->isExiting());
    EXPECT_FALSE(Settings::saveExists(4));
    EXPECT_EQ(host->count("fromCPPShowLoading"), 0u);

    tapSlot(5);
    EXPECT_TRUE(dialog());
}

TEST_F(SaveMenu, ASecondSlotTapDuringTheQuestionIsIgnored) {
    open(true);
    tapSlot(2);
    ASSERT_TRUE(dialog());
    // A finger that went down on another slot before the question came up.
    menu->thumbnailTouched(menu->getSlotButton(8), engine::Widget::TouchEventType::Ended);
    // Counts fading questions too, so a second one could not hide behind the first.
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(dialog()->getData(), menu->getSlotButton(2));
    answer(1);
    frames(1);
    EXPECT_EQ(menu->getChosenSlot(), 2);
    EXPECT_TRUE(Settings::saveExists(2));
    EXPECT_FALSE(Settings::saveExists(8));
}

TEST_F(SaveMenu, SavingWritesTheSlotThenClosesAfterTheDelayAndTheFade) {
    open(true);
    tapSlot(3);
    answer(1);
    // Checked before any frame runs: the indicator is up and the write has not reported yet.
    EXPECT_TRUE(menu->isBusy());
    EXPECT_EQ(host->count("fromCPPShowLoading"), 1u);
    EXPECT_EQ(host->count("fromCPPHideLoading"), 0u);

    // The write reports in the next frame.
    frames(1);
    EXPECT_EQ(host->count("fromCPPHideLoading"), 1u);
    EXPECT_TRUE(menu->isFinished());
    Ptr<engine::Image> written = engine::Image::createFromFile(slotPath(3));
    ASSERT_TRUE(written);
    EXPECT_TRUE(test::samePixels(*written, *canvas->newImage()));
    EXPECT_EQ(toasts(), std::vector<std::string>{text("save_saved_message")});

    // Brackets the closing delay: not exiting after 0.25 s, exiting by 0.35 s but still on the
    // scene, and gone by 0.65 s once the fade has run.
    seconds(0.25);
    EXPECT_FALSE(menu->isExiting());
    seconds(0.1);
    EXPECT_TRUE(menu->isExiting());
    EXPECT_TRUE(onScreen());
    seconds(0.3);
    EXPECT_FALSE(onScreen());
    EXPECT_FALSE(menu->getCanvas());
}

TEST_F(SaveMenu, BackgroundTapsAreIgnoredWhileWritingAndOnceFinished) {
    open(true);
    tapSlot(3);
    answer(1);
    ASSERT_TRUE(menu->isBusy());
    // Calls the handler directly, because the question is still fading over the menu at this
    // point.
    menu->touchedBackground(menu->getBackground(), engine::Widget::TouchEventType::Ended);
    EXPECT_FALSE(menu->isExiting());
    frames(1);
    ASSERT_TRUE(menu->isFinished());
    // With the frame above this makes 0.25 s since the answer, which is before the closing delay
    // ends. A menu found exiting below would therefore have been closed by the tap.
    seconds(0.3 - 1.0 / 60 - 0.05); // the question has faded away
    ASSERT_FALSE(dialog());
    tap({20, 20});
    EXPECT_FALSE(menu->isExiting());
}

TEST_F(SaveMenu, ABackgroundTapClosesAnIdleMenu) {
    open(false);
    // A point near the corner, outside the grid, whose left edge is at 512 - 450 = 62.
    tap({20, 20});
    EXPECT_TRUE(menu->isExiting());
    seconds(0.35);
    EXPECT_FALSE(onScreen());
}

TEST_F(SaveMenu, AFailedWriteIsToldAndKeepsTheSlotsPreviousDrawing) {
    writeSlot(6, {1, 2, 3, 255});
    // The raw bytes are kept, so even a rewrite with the same pixels but another encoding would be
    // noticed.
    const std::string before = readFile(slotPath(6));
    ASSERT_FALSE(before.empty());
    open(true);
    tapSlot(6);
    LogCapture log;
    {
        // From the answer on: the picture is written on the background worker, which may
        // run it at once.
        UnwritableDirectory readOnly(engine::FileUtils::getInstance().getWritablePath());
        answer(1);
        frames(1);
    }
    EXPECT_EQ(host->count("fromCPPHideLoading"), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{text("save_failed_message")});
    EXPECT_EQ(readFile(slotPath(6)), before);
    EXPECT_TRUE(menu->isFinished());
    // Covers the closing delay and the fade together: a failed save closes the menu just as a good
    // one does.
    seconds(0.7);
    EXPECT_FALSE(onScreen());
}

TEST_F(SaveMenu, OpeningLoadsTheSlotAndEmptiesTheHistory) {
    Settings::setUndoRedoEnabled(true);
    canvas->historyUpdate();
    // Makes sure there is a history to lose, or the check after opening would prove nothing.
    ASSERT_TRUE(canvas->canUndo());
    writeSlot(1, {0, 0, 255, 255});
    open(false);
    tapSlot(1);
    answer(1);
    // Unlike a save, opening is over within the answer itself: the indicator has been shown and
    // hidden before a frame runs.
    EXPECT_EQ(host->count("fromCPPShowLoading"), 1u);
    EXPECT_EQ(host->count("fromCPPHideLoading"), 1u);
    EXPECT_TRUE(menu->isFinished());
    EXPECT_TRUE(test::samePixels(*canvas->newImage(), *engine::Image::createFromFile(slotPath(1))));
    EXPECT_FALSE(canvas->canUndo());
    // A successful opening shows no toast, whereas a save reports either way.
    EXPECT_TRUE(toasts().empty());
    seconds(0.7);
    EXPECT_FALSE(onScreen());
}

} // namespace
} // namespace test
