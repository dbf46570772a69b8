// With the real pictures, font and string tables, every text of the menu, its pages, the
// gate and the dialog stays inside its frame and its row, in both languages and with each
// image set.
#include "app/BoardApp.h"
#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "support/AppHarness.h"
#include "ui/Confirm.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using engine::Node;
using engine::Ptr;
using engine::Rect;

namespace {

// One case of the suite: the language the app starts in and the frame size it is given.
struct Screen {
    const char* language;
    engine::Size frame;
};

// Gives for example "en_1024x768", used as test name suffix, in failure messages and in picture
// file names. The sizes are cast to int because a float would print with a decimal point, which
// GoogleTest does not accept in a test name.
std::string name(const Screen& s) {
    return std::string(s.language) + "_" + std::to_string(int(s.frame.width)) + "x" +
           std::to_string(int(s.frame.height));
}

// GoogleTest finds this overload by the argument's type and uses it when it prints a parameter, in
// place of a dump of the struct's bytes.
void PrintTo(const Screen& s, std::ostream* out) {
    *out << name(s);
}

// The node's content rectangle in `space`'s coordinates.
Rect boxIn(const Node* node, const Node* space) {
    const engine::Size& size = node->getContentSize();
    // All four corners are converted, since after a rotation or a mirrored scale between the two
    // nodes any of them can be the outermost one.
    const engine::Vec2 corners[] = {
        {0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    // Start values far outside any screen, so the first corner replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (engine::Vec2 c : corners) {
        engine::Vec2 p = space->convertToNodeSpace(node->convertToWorldSpace(c));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool inside(const Rect& inner, const Rect& outer) {
    // Half a point of tolerance for rounding in the conversions: against an edge at 100, a box
    // ending at 100.4 passes and one ending at 100.6 fails.
    const float slack = 0.5f;
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ", " +
           std::to_string(r.size.width) + " x " + std::to_string(r.size.height) + ")";
}

// Boots the whole application anew for each language and frame size, so a test measures the texts
// as the app itself lays them out.
class TextFit : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        test::HarnessOptions options;
        options.frameSize = GetParam().frame;
        options.language = GetParam().language;
        options.makeApplication = [] { return std::make_unique<BoardApp>(); };
        harness.emplace(std::move(options));
        // Read after the harness is built, because its constructor sets the frame size and
        // launches the application.
        visible = harness->runner().getVisibleSize();
        origin = harness->runner().getVisibleOrigin();
    }
    // Ends the application and resets the engine here, rather than when the fixture is destroyed.
    void TearDown() override { harness.reset(); }

    // Returns null when the menu cannot be created, so callers assert the result. One frame runs
    // before anything is measured or touched.
    Ptr<SettingsMenu> openMenu() {
        auto menu = SettingsMenu::create(visible.width, visible.height);
        if (menu) {
            // Where the board screen stands: at the visible area's origin.
            menu->setPosition(origin);
            harness->scene()->addChild(menu, 10);
            harness->frames(1);
        }
        return menu;
    }

    // Opens a page as a user would, by touching the middle of the entry with this tag. The point
    // is already in world coordinates and goes straight to the dispatcher; the harness's own
    // down() and up() would add the visible origin a second time.
    void choose(SettingsMenu* menu, int tag) {
        Node* entry = menu->getMainPanel()->getChildByTag(tag);
        ASSERT_NE(entry, nullptr) << "entry " << tag;
        engine::Vec2 at = entry->convertToWorldSpace(
            {entry->getContentSize().width / 2, entry->getContentSize().height / 2});
        auto& dispatcher = harness->runner().getEventDispatcher();
        dispatcher.touchBegan(0, at);
        dispatcher.touchEnded(0, at);
        harness->frames(1);
    }

    // Every label in the panel but its title lies inside the frame's edges, every button
    // title ends before its check box or its neighbour, and the panel is on the screen.
    void expectFits(SettingsView* panel, const Node* screen, const std::string& what) {
        // The page comes from getCurrentPage(), which may be null if the touch opened nothing.
        ASSERT_NE(panel, nullptr) << what;
        // The frame is the opening between the four edge pictures, in the panel's coordinates.
        // With a left edge ending at 20 and a right edge starting at 380, it begins at 20 and is
        // 360 wide.
        Rect frame(panel->getLeftEdge()->getBoundingBox().maxX(),
                   panel->getBottomEdge()->getBoundingBox().maxY(), 0, 0);
        frame.size = {panel->getRightEdge()->getBoundingBox().minX() - frame.minX(),
                      panel->getTopEdge()->getBoundingBox().minY() - frame.minY()};
        EXPECT_TRUE(inside(boxIn(panel, screen), boxIn(screen, screen)))
            << what << ": panel " << describe(boxIn(panel, screen)) << " off the screen";
        // The title is held only to the screen, not to the frame, so the walk below skips it.
        if (panel->getTitleLabel()) {
            EXPECT_TRUE(inside(boxIn(panel->getTitleLabel(), screen), boxIn(screen, screen)))
                << what << ": title off the screen";
        }
        panel->forEachInDrawOrder([&](Node* node) {
            auto* label = dynamic_cast<engine::Label*>(node);
            if (!label || label == panel->getTitleLabel()) {
                return;
            }
            Rect box = boxIn(label, panel);
            EXPECT_TRUE(inside(box, frame))
                << what << ": \"" << label->getString() << "\" " << describe(box)
                << " outside the frame " << describe(frame);
            // A label's bounding box is in its parent's coordinates, so inside a button it
            // compares directly with the button's width, or with the left side of the check box if
            // there is one.
            if (auto* button = dynamic_cast<SettingsButton*>(label->getParent())) {
                float end = button->getContentSize().width;
                if (button->getCheckBoxImage()) {
                    end = button->getCheckBoxImage()->getBoundingBox().minX();
                }
                EXPECT_LE(label->getBoundingBox().maxX(), end + 0.5f)
                    << what << ": \"" << label->getString() << "\" runs past its row";
            }
        });
    }

    // With TABRIO_SCREENSHOTS naming a directory, the screen as it stands is written there
    // for a person to look at.
    void snapshot(const std::string& what) {
        // Unset or empty, the variable turns this helper off and the checks run without writing
        // files.
        const char* dir = std::getenv("TABRIO_SCREENSHOTS");
        if (!dir || !*dir) {
            return;
        }
        // Thirty frames pass first, so the picture shows the screen half a second after the last
        // action.
        harness->seconds(0.5);
        harness->runner().drawFrame();
        Ptr<engine::Image> frame = harness->runner().captureFrame();
        ASSERT_TRUE(frame);
        // A file is called for example "fr_480x320_about.png", so the cases do not overwrite each
        // other's pictures.
        std::string file = std::string(dir) + "/" + name(GetParam()) + "_" + what + ".png";
        EXPECT_TRUE(frame->saveToFile(file, false)) << file;
    }

    // Optional because the harness boots in its constructor, and the options it needs are only put
    // together in SetUp.
    std::optional<test::AppHarness> harness;
    engine::Size visible;
    engine::Vec2 origin;
};

TEST_P(TextFit, TheMainPanelAndEveryPage) {
    for (bool parentMode : {false, true}) {
        // Both rounds start with parent mode off. The second turns it on through the page's own
        // row, so that the rebuild of an open page is covered too.
        Settings::setParentModeEnabled(false);
        auto menu = openMenu();
        ASSERT_TRUE(menu);
        std::string what = name(GetParam()) + (parentMode ? " parent mode" : "");
        expectFits(menu->getMainPanel(), menu.get(), what + " main panel");
        choose(menu.get(), SettingsMenu::SettingsEntry);
        if (parentMode) {
            // Ticked on the page: it is rebuilt with the parent-only rows.
            ASSERT_NE(menu->getCurrentPage(), nullptr);
            auto* row = menu->getCurrentPage()->getChildByTag(5);
            ASSERT_NE(row, nullptr);
            engine::Vec2 at = row->convertToWorldSpace(
                {row->getContentSize().width / 2, row->getContentSize().height / 2});
            harness->runner().getEventDispatcher().touchBegan(0, at);
            harness->runner().getEventDispatcher().touchEnded(0, at);
            // The page is fetched again, since the touch rebuilds it and the old row pointer must
            // not be used any more. Ten entries in the first column show that the rebuild took
            // place before the texts are measured.
            ASSERT_EQ(menu->getCurrentPage()->getColumns().at(0).size(), 10u);
        }
        expectFits(menu->getCurrentPage(), menu.get(), what + " settings page");
        snapshot(parentMode ? "settings_parent" : "settings");
        choose(menu.get(), SettingsMenu::Background);
        expectFits(menu->getCurrentPage(), menu.get(), what + " background page");
        snapshot("background");
        choose(menu.get(), SettingsMenu::About);
        expectFits(menu->getCurrentPage(), menu.get(), what + " about page");
        snapshot("about");
        // Taken away so that the next round's menu stands alone in the scene and receives the
        // touches.
        menu->removeFromParent();
    }
}

TEST_P(TextFit, TheGateAndTheDialogs) {
    auto gate = ParentView::create(visible.width, visible.height, 9);
    ASSERT_TRUE(gate);
    gate->setAnchorPoint({0.5f, 0.5f});
    // The gate is anchored at its middle, so it goes to the middle of the visible area, shifted by
    // that area's origin.
    gate->setPosition(origin + engine::Vec2(visible.width / 2, visible.height / 2));
    harness->scene()->addChild(gate, 999);
    // Starts at zero, not at the visible origin, because the boxes compared with it are in the
    // coordinates of the gate or dialog, which are both created at the visible size.
    Rect screen(0, 0, visible.width, visible.height);
    EXPECT_TRUE(inside(boxIn(gate->getQuestionLabel(), gate.get()), screen))
        << name(GetParam()) << ": the question "
        << describe(boxIn(gate->getQuestionLabel(), gate.get()));
    EXPECT_TRUE(inside(boxIn(gate->getKey(0), gate.get()), screen)) << name(GetParam());
    snapshot("gate");
    gate->removeFromParent();

    auto& strings = LanguageManager::getInstance();
    // Both messages are shown with the same two buttons, with every text looked up in the language
    // under test.
    for (const char* key : {"save_save_message", "save_load_message"}) {
        auto dialog = Confirm::create(
            visible.width, visible.height, strings.getStringForKey(key),
            {strings.getStringForKey("commun_cancel"), strings.getStringForKey("commun_yes")});
        ASSERT_TRUE(dialog);
        dialog->setAnchorPoint({0.5f, 0.5f});
        dialog->setPosition(origin + engine::Vec2(visible.width / 2, visible.height / 2));
        harness->scene()->addChild(dialog, 10);
        expectFits(dialog->getPanel(), dialog.get(), name(GetParam()) + " " + key);
        // expectFits looks at labels and the panel only, so the buttons' own boxes are checked
        // here.
        for (engine::Widget* button : dialog->getButtons()) {
            EXPECT_TRUE(inside(boxIn(button, dialog.get()), screen))
                << name(GetParam()) << " " << key;
        }
        snapshot(key);
        dialog->removeFromParent();
    }
}

// The frames cover the shapes 4:3, 3:2, 16:9 and 20:9; the two widest run in French only. The
// lambda names each case, and GoogleTest needs those names to be unique, so a language and size
// pair may be listed once.
INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Values(Screen{"en", {1024, 768}}, Screen{"fr", {1024, 768}},
                                           Screen{"en", {2048, 1536}}, Screen{"fr", {2048, 1536}},
                                           Screen{"en", {480, 320}}, Screen{"fr", {480, 320}},
                                           Screen{"fr", {1920, 1080}}, Screen{"fr", {2400, 1080}}),
                         [](const auto& info) { return name(info.param); });

} // namespace
