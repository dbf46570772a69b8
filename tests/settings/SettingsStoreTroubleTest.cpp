// The board and its settings pages on a store in trouble: a change that cannot be saved
// still shows on the board and the page alike, with one toast, and is saved once the
// trouble is over; a damaged store says it was reset and never opens the parental gate.
#include "app/BoardApp.h"
#include "app/TabrioLayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings/SettingsStoreEvents.h"
#include "settings_ui/BackgroundPage.h"
#include "settings_ui/SettingsMenu.h"
#include "support/AppHarness.h"
#include "support/StoreFault.h"
#include "ui/ParentView.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Fault = test::StoreFault;

struct Trouble {
    const char* name;
    // A fault in place while the board runs, or none.
    std::optional<Fault::Kind> fault;
    // Damage done to the database before the board starts, or none.
    std::function<void(const std::string& path)> damage;
    // The damage loses values, and the user is told the settings were reset.
    bool reset = false;
};

void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file << bytes;
}

const std::vector<Trouble>& troubles() {
    static const std::vector<Trouble> table = {
        {"full disk", Fault::FullDisk, {}},
        {"read-only file", Fault::ReadOnlyFile, {}},
        {"read-only folder", Fault::ReadOnlyFolder, {}},
        {"locked for writing", Fault::LockedForWriting, {}},
        {"locked wholly", Fault::LockedWholly, {}},
        // Repaired: every row can be read back, so nothing was reset.
        {"damaged header", {}, [](const std::string& p) { overwrite(p, 18, "\x07\x07"); }, false},
        // The root page of the table and everything after it.
        {"damaged page",
         {},
         [](const std::string& p) { overwrite(p, 4096, std::string(8192, '\x5a')); },
         true},
        {"zero length", {}, [](const std::string& p) { std::ofstream(p, std::ios::trunc); }, true},
        {"a directory in its place",
         {},
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directories(p + "/inside");
         },
         true},
    };
    return table;
}

void PrintTo(const Trouble& trouble, std::ostream* out) {
    *out << trouble.name;
}

class SettingsStoreTrouble : public ::testing::TestWithParam<Trouble> {
protected:
    void SetUp() override {
        // A returning user: green board, parent mode on.
        {
            test::AppHarness first(options());
            Settings::setBackgroundDark(false);
            Settings::setParentModeEnabled(true);
        }
    }
    void TearDown() override { board.reset(); }

    test::HarnessOptions options() const {
        test::HarnessOptions o;
        o.writableDir = fault.folder();
        o.makeApplication = [] { return std::make_unique<BoardApp>(); };
        return o;
    }
    // The board under test, with the recording host in place from its launch.
    void launchBoard() {
        test::HarnessOptions o = options();
        o.beforeLaunch = [this] { host::HostActivity::setBackend(host); };
        board.emplace(std::move(o));
    }
    TabrioLayer* layer() { return board->find<TabrioLayer>(); }
    bool boardIsDark() {
        return layer()->backgroundColorSprite->getFileName() == "background_color_black.png";
    }

    SettingsMenu* openBackgroundPage() {
        layer()->menuActionsSettings();
        auto* menu = board->find<SettingsMenu>();
        auto* entry = dynamic_cast<SettingsButton*>(
            menu->getMainPanel()->getChildByTag(SettingsMenu::Background));
        menu->didSelect(menu->getMainPanel(), entry, true, true);
        board->frames(1);
        return menu;
    }
    SettingsRadioButtons* colours() {
        for (auto* group : board->findAll<SettingsRadioButtons>()) {
            if (group->getRadioButtonID() == BackgroundPage::COLOR_RADIO_ID) {
                return group;
            }
        }
        return nullptr;
    }
    // A tap on the colour (0 black, 1 green) of the page that is open.
    void tapColour(int index) {
        SettingsButton* button = colours()->getButtons().at(index);
        engine::Vec2 centre = button->convertToWorldSpace({button->getContentSize().width / 2,
                                                           button->getContentSize().height / 2}) -
                              board->runner().getVisibleOrigin();
        board->down(1, centre.x, centre.y);
        board->up(1, centre.x, centre.y);
        board->frames(1);
    }
    void closeMenu(SettingsMenu* menu) {
        menu->exit();
        board->seconds(0.5);
    }
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& call : host->calls()) {
            if (call.method == "fromCPPToast") {
                texts.push_back(std::get<std::string>(call.args.at(0)));
            }
        }
        return texts;
    }
    static std::string text(const char* key) {
        return LanguageManager::getInstance().getStringForKey(key);
    }

    Fault fault{GetParam().fault.value_or(Fault::LockedForWriting)};
    std::shared_ptr<host::RecordingHost> host = std::make_shared<host::RecordingHost>();
    std::optional<test::AppHarness> board;
};

TEST_P(SettingsStoreTrouble, TheBoardAndThePageAgreeAndTheGateStays) {
    const Trouble& trouble = GetParam();
    if (trouble.fault && !fault.unavailable().empty()) {
        GTEST_SKIP() << fault.unavailable();
    }
    if (trouble.damage) {
        trouble.damage(fault.database());
    } else {
        fault.begin();
        if (!fault.unavailable().empty()) {
            GTEST_SKIP() << fault.unavailable();
        }
    }
    launchBoard();
    ASSERT_NE(layer(), nullptr);
    EXPECT_TRUE(Settings::isParentModeEnabled()) << "damage never opens the gate";
    // Opening and saving were never put behind the gate; where that cannot be known, they
    // are.
    const bool unknown = trouble.reset || trouble.fault == Fault::LockedWholly;
    EXPECT_EQ(Settings::isOpenSaveEnabled(), !unknown);
    const std::vector<std::string> resetToast{text("settings_reset")};
    if (trouble.damage) {
        EXPECT_EQ(toasts(), trouble.reset ? resetToast : std::vector<std::string>{});
    }

    // Black, through the page, on whatever the board showed; then once more the other way
    // and back, for more writes that fail alike.
    SettingsMenu* menu = openBackgroundPage();
    ASSERT_NE(colours(), nullptr);
    EXPECT_EQ(colours()->getSeleted(), boardIsDark() ? 0 : 1) << "the page shows the board";
    tapColour(colours()->getSeleted() == 0 ? 1 : 0);
    tapColour(0);
    EXPECT_EQ(colours()->getSeleted(), 0);
    EXPECT_TRUE(boardIsDark());
    closeMenu(menu);
    menu = openBackgroundPage();
    EXPECT_EQ(colours()->getSeleted(), 0) << "a page opened again shows what was chosen";
    closeMenu(menu);

    if (trouble.damage) {
        EXPECT_EQ(toasts(), trouble.reset ? resetToast : std::vector<std::string>{})
            << "the fresh store saves";
    } else {
        EXPECT_EQ(toasts(), (std::vector<std::string>{text("settings_not_saved")}));
    }
    EXPECT_TRUE(Settings::isParentModeEnabled());
    layer()->menuActionsSettings();
    menu = board->find<SettingsMenu>();
    auto* settingsEntry = dynamic_cast<SettingsButton*>(
        menu->getMainPanel()->getChildByTag(SettingsMenu::SettingsEntry));
    menu->didSelect(menu->getMainPanel(), settingsEntry, true, true);
    EXPECT_NE(board->find<ParentView>(), nullptr) << "the settings page is behind the gate";

    // Once the fault is over, the frame loop saves the change without another set.
    fault.end();
    board->seconds(SETTINGS_RETRY_INTERVAL + 0.5);
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasUnsavedChanges());
    board.reset();
    host->clear();
    launchBoard();
    EXPECT_TRUE(boardIsDark());
    EXPECT_TRUE(Settings::isParentModeEnabled());
    EXPECT_TRUE(toasts().empty()) << "nothing left to say at the next start";
}

INSTANTIATE_TEST_SUITE_P(Troubles, SettingsStoreTrouble, ::testing::ValuesIn(troubles()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

} // namespace
