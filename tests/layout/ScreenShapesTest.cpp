// The board and every overlay laid out at screen shapes from 21:9 to 9:16, read back
// from the scene dump: nothing visible leaves the screen, no two controls or texts
// overlap, and every text reads at 12 points or more. With TABRIO_SCREENSHOTS naming a
// directory, each screen is also written there for a person to look at.
#include "app/BoardApp.h"
#include "app/TabrioLayer.h"
#include "desktop/SceneDumper.h"
#include "engine/render/Image.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "support/AppHarness.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;

namespace {

constexpr float MIN_TEXT_POINTS = 12;
// Boxes are compared to a tenth of a point: edges that meet do not overlap.
constexpr float SLACK = 0.1f;
// A text's box holds the font's whole line, leading included, and touch areas may
// share a sliver: boxes overlap when they share more than this in both directions.
constexpr float OVERLAP_TOLERANCE = 6;

const engine::Size SCREENS[] = {{1024, 768},  {1280, 800}, {1366, 768}, {1920, 1080}, {2560, 1080},
                                {1024, 1024}, {800, 1280}, {720, 1280}, {1080, 2400}, {480, 320}};

struct Scene {
    const char* name;
    std::function<void(test::AppHarness&, TabrioLayer&)> run;
};

void tapCentre(test::AppHarness& h, Node* node) {
    ASSERT_NE(node, nullptr);
    engine::Vec2 at = node->convertToWorldSpace(
        {node->getContentSize().width / 2, node->getContentSize().height / 2});
    auto& dispatcher = h.runner().getEventDispatcher();
    dispatcher.touchBegan(0, at);
    dispatcher.touchEnded(0, at);
    h.frames(1);
}

void openSettings(test::AppHarness& h, TabrioLayer& board, int entry) {
    board.menuActionsSettings();
    h.frames(1);
    auto* menu = h.find<SettingsMenu>();
    ASSERT_NE(menu, nullptr);
    if (entry >= 0) {
        tapCentre(h, menu->getMainPanel()->getChildByTag(entry));
    }
}

void module(TabrioLayer& board, MenuModules::ModuleType kind) {
    board.menuModulesSelected(kind);
}

const Scene SCENES[] = {
    {"board", [](test::AppHarness&, TabrioLayer&) {}},
    {"math_addition",
     [](test::AppHarness&, TabrioLayer& b) { module(b, MenuModules::ModuleType::MathAddition); }},
    {"math_subtraction",
     [](test::AppHarness&, TabrioLayer& b) {
         module(b, MenuModules::ModuleType::MathSubtraction);
     }},
    {"math_multiplication",
     [](test::AppHarness&, TabrioLayer& b) {
         module(b, MenuModules::ModuleType::MathMultiplication);
     }},
    {"math_division",
     [](test::AppHarness&, TabrioLayer& b) { module(b, MenuModules::ModuleType::MathDivision); }},
    {"writing_capitals",
     [](test::AppHarness&, TabrioLayer& b) {
         module(b, MenuModules::ModuleType::WritingCapitals);
     }},
    {"writing_lowercase",
     [](test::AppHarness&, TabrioLayer& b) {
         module(b, MenuModules::ModuleType::WritingLowercase);
     }},
    {"writing_numbers",
     [](test::AppHarness&, TabrioLayer& b) { module(b, MenuModules::ModuleType::WritingNumbers); }},
    {"writing_words",
     [](test::AppHarness&, TabrioLayer& b) { module(b, MenuModules::ModuleType::WritingWords); }},
    {"chalk_settings", [](test::AppHarness&, TabrioLayer& b) { b.menuChalkColorNeedToChange(0); }},
    {"settings_menu", [](test::AppHarness& h, TabrioLayer& b) { openSettings(h, b, -1); }},
    {"settings_page",
     [](test::AppHarness& h, TabrioLayer& b) { openSettings(h, b, SettingsMenu::SettingsEntry); }},
    {"settings_page_parent_mode",
     [](test::AppHarness& h, TabrioLayer& b) {
         // Parent mode adds its rows; the gate it then asks for is answered by the test.
         Settings::setParentModeEnabled(true);
         Settings::setOpenSaveEnabled(false);
         openSettings(h, b, -1);
         auto* menu = h.find<SettingsMenu>();
         menu->parentCheckReturn(nullptr, true, true);
     }},
    {"background_page",
     [](test::AppHarness& h, TabrioLayer& b) { openSettings(h, b, SettingsMenu::Background); }},
    {"about_page",
     [](test::AppHarness& h, TabrioLayer& b) { openSettings(h, b, SettingsMenu::About); }},
    {"gate",
     [](test::AppHarness&, TabrioLayer& b) {
         Settings::setParentModeEnabled(true);
         Settings::setOpenSaveEnabled(false);
         b.openParent(TabrioLayer::ACTION_SAVE);
     }},
    {"save_grid",
     [](test::AppHarness&, TabrioLayer& b) { b.afterParent(TabrioLayer::ACTION_SAVE); }},
    {"open_grid",
     [](test::AppHarness&, TabrioLayer& b) { b.afterParent(TabrioLayer::ACTION_OPEN); }},
    {"confirmation",
     [](test::AppHarness& h, TabrioLayer& b) {
         b.afterParent(TabrioLayer::ACTION_SAVE);
         h.frames(1);
         auto* menu = h.find<SettingsSaveMenu>();
         ASSERT_NE(menu, nullptr);
         tapCentre(h, menu->getSlotButton(SettingsSaveMenu::SLOT_COUNT - 1));
     }},
};

const std::set<std::string> OVERLAYS = {"SettingsMenu", "SettingsChalkMenu", "SettingsSaveMenu",
                                        "Confirm", "ParentView"};
const std::set<std::string> MODULES = {"ModuleMath", "ModuleWritings"};
// Tools that take their touches through listeners of their own rather than widgets.
const std::set<std::string> LISTENING_TOOLS = {"MenuChalks", "MenuEraser"};

struct Item {
    enum Kind { Control, Text, Panel, Picture } kind;
    Rect box;
    std::string what;
    float fontSize = 0;
    // The items this one stands inside of (a row's title inside its row, a row inside
    // its panel) may overlap it.
    std::vector<int> ancestors;
    int id = 0;
};

Rect boxOf(const rapidjson::Value& n) {
    const auto& b = n["box"];
    return Rect(b[0].GetFloat(), b[1].GetFloat(), b[2].GetFloat(), b[3].GetFloat());
}

std::string describe(const Item& item) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, " (%.1f, %.1f, %.1f x %.1f)", item.box.minX(),
                  item.box.minY(), item.box.size.width, item.box.size.height);
    return item.what + buffer;
}

bool overlaps(const Rect& a, const Rect& b, float tolerance = SLACK) {
    return a.minX() < b.maxX() - tolerance && b.minX() < a.maxX() - tolerance &&
           a.minY() < b.maxY() - tolerance && b.minY() < a.maxY() - tolerance;
}

bool contains(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() - SLACK && inner.maxX() <= outer.maxX() + SLACK &&
           inner.minY() >= outer.minY() - SLACK && inner.maxY() <= outer.maxY() + SLACK;
}

// The visible items of the dumped subtree: touchable widgets (those with no touchable
// widget inside them; the ones with are catchers behind their content), texts, the
// panels, and the learning module's pictures.
class ItemCollector {
public:
    std::vector<Item> items;

    void collect(const rapidjson::Value& n, std::vector<int> ancestors, bool inModule,
                 std::optional<Rect> clip) {
        if (!n["visible"].GetBool() || n["opacity"].GetInt() == 0) {
            return;
        }
        std::string type = n["type"].GetString();
        Rect box = boxOf(n);
        if (clip) {
            if (!overlaps(box, *clip)) {
                return; // scrolled out of its view
            }
            box = intersection(box, *clip);
        }
        inModule = inModule || MODULES.count(type) > 0;
        std::optional<Item::Kind> kind;
        bool touchable = n.HasMember("touch") && n["touch"].GetBool() && type != "ZoomView";
        if ((touchable && !hasTouchableInside(n)) || LISTENING_TOOLS.count(type)) {
            kind = Item::Control;
        } else if (type == "Label" && n.HasMember("text")) {
            kind = Item::Text;
        } else if (type == "SettingsView") {
            kind = Item::Panel;
        } else if (inModule && (type == "Sprite") && box.size.width > 0) {
            kind = Item::Picture;
        }
        if (kind) {
            Item item{*kind, box, type, 0, ancestors, static_cast<int>(items.size())};
            if (n.HasMember("text")) {
                item.what += std::string(" \"") + n["text"].GetString() + "\"";
            }
            if (n.HasMember("image")) {
                item.what += std::string(" ") + n["image"].GetString();
            }
            if (n.HasMember("font_size")) {
                item.fontSize = n["font_size"].GetFloat();
            }
            items.push_back(item);
            ancestors.push_back(item.id);
            if (LISTENING_TOOLS.count(type)) {
                return; // its sticks are the tool
            }
        }
        if (type == "ScrollView" || type == "ZoomView") {
            clip = clip ? intersection(*clip, box) : box;
        }
        for (const auto& child : n["children"].GetArray()) {
            collect(child, ancestors, inModule, clip);
        }
    }

private:
    static Rect intersection(const Rect& a, const Rect& b) {
        float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
        float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
        return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }

    static bool hasTouchableInside(const rapidjson::Value& n) {
        for (const auto& child : n["children"].GetArray()) {
            if (!child["visible"].GetBool()) {
                continue;
            }
            if ((child.HasMember("touch") && child["touch"].GetBool()) ||
                hasTouchableInside(child)) {
                return true;
            }
        }
        return false;
    }
};

// The subtree to check: the topmost overlay shown, else the whole scene.
const rapidjson::Value* topmostOverlay(const rapidjson::Value& n, const rapidjson::Value* found) {
    if (!n["visible"].GetBool()) {
        return found;
    }
    if (OVERLAYS.count(n["type"].GetString())) {
        found = &n;
    }
    for (const auto& child : n["children"].GetArray()) {
        found = topmostOverlay(child, found);
    }
    return found;
}

std::string sizeName(engine::Size s) {
    return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
}

using Shape = std::tuple<engine::Size, int>;

class ScreenShapes : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        test::HarnessOptions options;
        options.frameSize = std::get<0>(GetParam());
        options.makeApplication = [] { return std::make_unique<BoardApp>(); };
        LanguageManager::destroyInstance();
        harness.emplace(std::move(options));
        // Every control the board can show: undo and redo too.
        Settings::setUndoRedoEnabled(true);
        board = harness->find<TabrioLayer>();
        ASSERT_NE(board, nullptr);
        board->updateFromSettings();
    }
    void TearDown() override {
        harness.reset();
        LanguageManager::destroyInstance();
    }

    void snapshot(const std::string& name) {
        const char* dir = std::getenv("TABRIO_SCREENSHOTS");
        if (!dir || !*dir) {
            return;
        }
        harness->runner().drawFrame();
        engine::Ptr<engine::Image> frame = harness->runner().captureFrame();
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->saveToFile(std::string(dir) + "/" + name + ".png", false));
    }

    std::optional<test::AppHarness> harness;
    TabrioLayer* board = nullptr;
};

TEST_P(ScreenShapes, EverythingOnScreenApartAndReadable) {
    const Scene& setup = SCENES[std::get<1>(GetParam())];
    setup.run(*harness, *board);
    // Overlays fade in and the multiplication table slides: let them settle.
    harness->seconds(0.5);
    std::string name = sizeName(std::get<0>(GetParam())) + "_" + setup.name;
    snapshot(name);

    rapidjson::Document dump;
    dump.Parse(desktop::SceneDumper::dump(harness->scene()).c_str());
    ASSERT_FALSE(dump.HasParseError());
    const rapidjson::Value* root = topmostOverlay(dump, nullptr);
    ItemCollector collector;
    collector.collect(root ? *root : dump, {}, false, std::nullopt);
    // A touchable widget with controls inside its box is a catcher behind them: taps
    // between the controls land on it.
    std::vector<Item> items;
    for (const Item& item : collector.items) {
        bool catcher =
            item.kind == Item::Control &&
            std::any_of(collector.items.begin(), collector.items.end(), [&](const Item& other) {
                return other.id != item.id && other.kind == Item::Control &&
                       contains(item.box, other.box);
            });
        if (!catcher) {
            items.push_back(item);
        }
    }
    ASSERT_FALSE(items.empty());

    engine::Size visible = harness->runner().getVisibleSize();
    Rect screen(0, 0, visible.width, visible.height);
    for (const Item& item : items) {
        EXPECT_TRUE(contains(screen, item.box)) << name << ": off the screen: " << describe(item);
        if (item.kind == Item::Text) {
            EXPECT_GE(item.fontSize, MIN_TEXT_POINTS - SLACK)
                << name << ": too small to read: " << describe(item);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Item &a = items[i], &b = items[j];
            auto inside = [](const Item& inner, const Item& outer) {
                return std::find(inner.ancestors.begin(), inner.ancestors.end(), outer.id) !=
                       inner.ancestors.end();
            };
            // A module's pictures make up one exercise or model together.
            bool sameModel = a.kind == Item::Picture && b.kind == Item::Picture;
            // A panel frames what lies within it, whether its child or not.
            bool framed =
                (a.kind == Item::Panel && b.kind != Item::Panel && contains(a.box, b.box)) ||
                (b.kind == Item::Panel && a.kind != Item::Panel && contains(b.box, a.box));
            if (sameModel || framed || inside(a, b) || inside(b, a)) {
                continue;
            }
            EXPECT_FALSE(overlaps(a.box, b.box, OVERLAP_TOLERANCE))
                << name << ": " << describe(a) << " overlaps " << describe(b);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenShapes,
                         ::testing::Combine(::testing::ValuesIn(SCREENS),
                                            ::testing::Range(0,
                                                             static_cast<int>(std::size(SCENES)))),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return sizeName(std::get<0>(info.param)) + "_" +
                                    SCENES[std::get<1>(info.param)].name;
                         });

} // namespace
