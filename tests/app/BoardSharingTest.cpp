/*
 * Follows the board's share, open and save actions from the parent gate to the host. A recording
 * host takes the platform's place: tests choose its answers and read back the calls it got. An
 * action enters at openParent, which may put a gate in front of it, or at afterParent, which runs
 * it at once; parentCheckReturn brings a gate's result back to the action. A share takes some
 * frames, writes its picture to the writable directory and hands the path to the host, so tests
 * run frames until the host hears of an end and then read the file.
 */
#include "BoardFixture.h"
#include "BoardPlaces.h"
#include "engine/platform/Device.h"
#include "engine/render/Image.h"
#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "settings_ui/SettingsSaveMenu.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

class BoardSharing : public ::testing::Test {
protected:
    // The app in h is already built when this runs; only calls made from here on reach the
    // recorder. TearDown takes it off again, so the next test does not inherit it.
    void SetUp() override {
        recorder->setAnswer("fromCPPCanShare", true);
        host::HostActivity::setBackend(recorder);
    }
    void TearDown() override { host::HostActivity::setBackend(nullptr); }

    TabrioLayer* board() { return test::boardOf(h); }
    ParentView* gate() {
        auto gates = h.findAll<ParentView>();
        return gates.empty() ? nullptr : gates.front();
    }
    // Shares and waits for the picture; returns the path handed to the host, or "".
    std::string shareNow() {
        // The recorder keeps its calls for the whole test, so a second share has to wait for a
        // count above the one it started with. The wait ends at the share, at a loading sign
        // hidden without one, or after 120 frames.
        size_t before = recorder->count("fromCPPShare");
        board()->afterParent(TabrioLayer::ACTION_SHARE);
        for (int i = 0; i < 120 && recorder->count("fromCPPShare") == before &&
                        recorder->count("fromCPPHideLoading") <= before;
             ++i) {
            h.frames(1);
        }
        if (recorder->count("fromCPPShare") == before) {
            return {};
        }
        // The share has to be the last call made: the loading sign is hidden just before it, in
        // the same frame.
        return std::get<std::string>(recorder->calls().back().args[0]);
    }

    std::shared_ptr<host::RecordingHost> recorder = std::make_shared<host::RecordingHost>();
    test::AppHarness h{test::boardOptions()};
};

// The three settings, the action code given to openParent, and whether a gate is expected. Code 3
// is the share; 1 and 2 are opening and saving.
struct GateCase {
    bool parentMode, openSave, sharing;
    int code;
    bool gated;
};

class GateMatrix : public BoardSharing, public ::testing::WithParamInterface<GateCase> {};

} // namespace

TEST_P(GateMatrix, GateStandsWhereParentModeAsksForIt) {
    const auto& c = GetParam();
    Settings::setParentModeEnabled(c.parentMode);
    Settings::setOpenSaveEnabled(c.openSave);
    Settings::setSharingEnabled(c.sharing);
    board()->openParent(c.code);
    ParentView* g = gate();
    ASSERT_EQ(g != nullptr, c.gated);
    if (g) {
        EXPECT_EQ(g->getTag(), c.code);
        EXPECT_EQ(g->getLocalZOrder(), 999);
        EXPECT_EQ(g->getParent(), board());
    }
    // The share action begins by asking the host whether it can share, so this count tells whether
    // the action ran: once for an ungated code 3, and not at all behind a gate or for the other
    // codes.
    EXPECT_EQ(recorder->count("fromCPPCanShare"), c.code == 3 && !c.gated ? 1u : 0u);
}

// Without parent mode nothing is gated. With it the two settings work in opposite ways: openSave
// off gates codes 1 and 2, while sharing on gates code 3. So {true, true, true, 3} expects a gate
// and {true, false, false, 3} expects none.
INSTANTIATE_TEST_SUITE_P(
    Settings, GateMatrix,
    ::testing::Values(GateCase{false, true, true, 1, false}, GateCase{false, true, true, 2, false},
                      GateCase{false, true, true, 3, false}, GateCase{true, true, true, 1, false},
                      GateCase{true, true, true, 2, false}, GateCase{true, true, true, 3, true},
                      GateCase{true, false, false, 1, true}, GateCase{true, false, false, 2, true},
                      GateCase{true, false, false, 3, false}));

TEST_F(BoardSharing, OnlyAPassedGateRunsTheAction) {
    Settings::setParentModeEnabled(true);
    board()->openParent(TabrioLayer::ACTION_SHARE);
    ASSERT_NE(gate(), nullptr);
    // The second argument is true both times; the last one alone decides whether the action runs.
    board()->parentCheckReturn(gate(), true, false);
    EXPECT_EQ(recorder->count("fromCPPCanShare"), 0u);
    board()->parentCheckReturn(gate(), true, true);
    EXPECT_EQ(recorder->count("fromCPPCanShare"), 1u);
}

TEST_F(BoardSharing, SettingsButtonOpensTheMenuAboveTheBoard) {
    board()->menuActionsSettings();
    auto menus = h.findAll<SettingsMenu>();
    ASSERT_EQ(menus.size(), 1u);
    // Below the 999 of a parent gate, which is also a child of the board and so would cover the
    // menu.
    EXPECT_EQ(menus[0]->getLocalZOrder(), 10);
    EXPECT_EQ(menus[0]->getParent(), board());
}

TEST_F(BoardSharing, ShareWritesTheWholeBoardAndHandsItsPathToTheHost) {
    std::string path = shareNow();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, h.writableDir() + "tempShareImage.png");
    // Log lines are matched letter for letter, the spelling "Fromm" included.
    EXPECT_TRUE(h.log().contains("Fromm cpp : Can share"));
    EXPECT_TRUE(h.log().contains("Fromm cpp : Share"));
    EXPECT_TRUE(h.log().contains("Finished rendering at " + path + "."));
    EXPECT_EQ(recorder->count("fromCPPShowLoading"), 1u);
    EXPECT_EQ(recorder->count("fromCPPHideLoading"), 1u);
    auto image = engine::Image::createFromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 1024);
    EXPECT_EQ(image->getHeight(), 768);
}

TEST_F(BoardSharing, ShareIgnoresTheZoomAndASecondShareOverwrites) {
    // Read into memory before the second share writes over the same file.
    auto first = engine::Image::createFromFile(shareNow());
    ASSERT_NE(first, nullptr);
    board()->zoomView->setZoomScale(2.5f);
    h.frames(1);
    std::string path = shareNow();
    auto zoomed = engine::Image::createFromFile(path);
    ASSERT_NE(zoomed, nullptr);
    EXPECT_EQ(path, h.writableDir() + "tempShareImage.png");
    EXPECT_EQ(std::memcmp(first->getData(), zoomed->getData(), first->getDataSize()), 0);
}

TEST_F(BoardSharing, FrameTypeDecidesTheFrameInTheShareImage) {
    // Reads the pixel ten in from the left and ten up from the bottom, four bytes from byte 40 of
    // row 10. They are copied out because the image goes when the lambda returns.
    auto cornerOf = [&](int frameType) {
        Settings::setFrameType(frameType);
        board()->updateFromSettings();
        auto image = engine::Image::createFromFile(shareNow());
        const uint8_t* p = image->row(10) + 10 * 4;
        return std::vector<uint8_t>(p, p + 4);
    };
    auto none = cornerOf(Settings::FRAME_NONE), small = cornerOf(Settings::FRAME_SMALL),
         large = cornerOf(Settings::FRAME_LARGE);
    // Each frame is compared only with no frame; the small and the large one may look the same at
    // this spot.
    EXPECT_NE(none, small);
    EXPECT_NE(none, large);
}

TEST_F(BoardSharing, TheShareImageShowsTheRulingAsAnUprightBoardDoes) {
    engine::Device::setLanguageOverride("fr");
    Settings::setFrameType(Settings::FRAME_NONE);
    h.runner().resizeFrame({720, 1280});
    h.frames(1);
    board()->menuModulesSelected(MenuModules::ModuleType::WritingCapitals);
    std::optional<float> margin =
        test::rulingMarginOnBoard(*board()->backgroundGridSprite, *board());
    ASSERT_TRUE(margin);

    auto image = engine::Image::createFromFile(shareNow());
    ASSERT_NE(image, nullptr);
    // The board keeps its height of 768 points and narrows to the window's shape: 768 * 720 / 1280
    // = 432. One pixel is thus one point, and a column of the image can be compared with a place
    // on the board.
    ASSERT_EQ(image->getWidth(), 432);
    // The black board's reddest column, one pixel a point.
    int reddest = test::reddestColumn(image->getWidth(), image->getHeight(), [&](int y) {
                      return image->row(y);
                  }).first;
    // Half a pixel is added to reach the column's middle, as the margin is measured too; 1.5
    // leaves room for the ruling being scaled.
    EXPECT_NEAR(reddest + 0.5f, *margin, 1.5f);
}

TEST_F(BoardSharing, HostThatCannotShareStopsBeforeAnything) {
    // Replaces the answer from SetUp. No share and no hiding follows, so shareNow runs all its 120
    // frames before it returns "".
    recorder->setAnswer("fromCPPCanShare", false);
    EXPECT_EQ(shareNow(), "");
    EXPECT_EQ(recorder->count("fromCPPShowLoading"), 0u);
    EXPECT_FALSE(std::filesystem::exists(h.writableDir() + "tempShareImage.png"));
}

TEST_F(BoardSharing, FailedWriteHidesTheIndicatorAndSaysSo) {
    // A directory in the picture's place makes the write fail, whoever runs the test.
    std::filesystem::create_directories(h.writableDir() + "tempShareImage.png/keep");
    // The directory has another one in it, so it cannot simply be replaced by a file. Here the
    // wait ends at the hidden loading sign, with no share.
    EXPECT_EQ(shareNow(), "");
    EXPECT_EQ(recorder->count("fromCPPShare"), 0u);
    EXPECT_EQ(recorder->count("fromCPPHideLoading"), 1u);
    ASSERT_EQ(recorder->count("fromCPPToast"), 1u);
    // The message is the host's last call, after the sign is hidden, in the language then in use.
    EXPECT_EQ(std::get<std::string>(recorder->calls().back().args[0]),
              LanguageManager::getInstance().getStringForKey("share_failed"));
}

TEST_F(BoardSharing, OpenAndSaveShowTheSlotGridInTheirMode) {
    for (int code : {TabrioLayer::ACTION_OPEN, TabrioLayer::ACTION_SAVE}) {
        board()->afterParent(code);
        auto menus = h.findAll<SettingsSaveMenu>();
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0]->isSaveMode(), code == TabrioLayer::ACTION_SAVE);
        EXPECT_EQ(menus[0]->getLocalZOrder(), 10);
        EXPECT_EQ(menus[0]->getCanvas(), board()->canvas);
        // Taken away by hand, so that the next round again finds exactly one menu.
        menus[0]->removeFromParent();
    }
}

TEST_F(BoardSharing, APassedGateForSaveOpensTheSaveMenu) {
    Settings::setParentModeEnabled(true);
    // With parent mode on, this is the setting that puts the gate before saving; the menu may not
    // appear until the gate is passed.
    Settings::setOpenSaveEnabled(false);
    board()->openParent(TabrioLayer::ACTION_SAVE);
    ASSERT_NE(gate(), nullptr);
    EXPECT_TRUE(h.findAll<SettingsSaveMenu>().empty());
    board()->parentCheckReturn(gate(), true, true);
    auto menus = h.findAll<SettingsSaveMenu>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(menus[0]->isSaveMode());
}
