// The chalk overlay with the generated pictures: what it shows for the stored chalk, what
// its controls change, what closing writes, and which taps close it.
#include "tools/SettingsChalkMenu.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "settings/Settings.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ScratchResources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Ptr;
using engine::Vec2;

constexpr float W = 1024, H = 768;

// A fresh store and the build's pictures, strings and font, at the design size.
class ChalkMenuFixture : public test::EngineFixture {
protected:
    void SetUp() override {
        const char* root = std::getenv("TABRIO_RESOURCES");
        if (!root || !*root) {
            GTEST_SKIP() << "TABRIO_RESOURCES names no generated resources";
        }
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(root) + "/");
        files.setSearchPaths({imageSet(), "images"});
        engine::Device::setLanguageOverride("en");
        EngineFixture::SetUp();
        runner().setFrameSize({W, H});
        runner().setDesignResolutionSize(W, H);
    }
    virtual const char* imageSet() const { return "images-ipad"; }

    // The overlay on the scene at the board's z, entered and faded in, counting reports.
    Ptr<SettingsChalkMenu> open(int colorIndex = 0, float height = H) {
        Ptr<SettingsChalkMenu> menu = SettingsChalkMenu::create(colorIndex, W, height);
        if (menu) {
            menu->setOnSettingsChanged([this] { ++reports; });
            scene->addChild(menu, 10);
            seconds(0.3);
        }
        return menu;
    }

    void down(Vec2 p) { runner().getEventDispatcher().touchBegan(1, p); }
    void move(Vec2 p) { runner().getEventDispatcher().touchMoved(1, p); }
    void up(Vec2 p) { runner().getEventDispatcher().touchEnded(1, p); }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    static Vec2 centre(const engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Drags an upright slider from its thumb to the given end (true: the top).
    void slide(engine::Slider* slider, bool toTop) {
        float half = slider->getBoundingBox().size.height / 2;
        Vec2 c = slider->getPosition();
        Vec2 from = c + Vec2(0, (slider->getPercent() / 100.0f - 0.5f) * 2 * half);
        down(from);
        move(c + Vec2(0, toTop ? half + 20 : -half - 20));
        up(c + Vec2(0, toTop ? half + 20 : -half - 20));
    }

    test::ScratchResources store;
    test::LogCapture log;
    int reports = 0;
};

using SettingsChalkMenuTest = ChalkMenuFixture;

std::vector<ChalkPreview*> previews(const SettingsChalkMenu& menu) {
    return {menu.getPreviewAngle0(), menu.getPreviewAngleMinus45(), menu.getPreviewAngle45()};
}

// What a preview's sample stroke, one period of a wave, looks like on its canvas.
struct Ink {
    engine::Rect box;
    int maxAlpha = 0;
    // The colour of the most opaque pixel, unpremultiplied.
    engine::Color3B colour;
    // Pixels of a column that are at least a quarter as opaque as the most opaque one: on
    // average, and where the wave rises (its first and last quarter) over where it falls.
    float thickness = 0;
    float risingOverFalling = 0;
};

Ink inkOf(const ChalkPreview& preview) {
    Ptr<engine::Image> image = preview.getCanvas()->newImage(true);
    const int w = image->getWidth(), h = image->getHeight();
    auto alpha = [&](int x, int y) { return image->row(y)[x * 4 + 3]; };
    Ink ink;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (alpha(x, y) > ink.maxAlpha) {
                const uint8_t* p = image->row(y) + x * 4;
                ink.maxAlpha = p[3];
                auto straight = [&](uint8_t c) { return static_cast<uint8_t>(c * 255 / p[3]); };
                ink.colour = {straight(p[0]), straight(p[1]), straight(p[2])};
            }
        }
    }
    std::vector<int> columns(w, 0);
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (ink.maxAlpha > 0 && alpha(x, y) * 4 >= ink.maxAlpha) {
                ++columns[x];
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return ink;
    }
    ink.box = engine::Rect(left, h - 1 - bottom, right - left + 1, bottom - top + 1);
    float rising = 0, falling = 0, total = 0;
    for (int x = left; x <= right; ++x) {
        float along = (x + 0.5f - left) / ink.box.size.width;
        (along < 0.25f || along >= 0.75f ? rising : falling) += columns[x];
        total += columns[x];
    }
    ink.thickness = total / ink.box.size.width;
    ink.risingOverFalling = rising / falling;
    return ink;
}

TEST_F(SettingsChalkMenuTest, AFreshStoreShowsHalfSizeFaintestChalkUntiltedAndClosesUnchanged) {
    auto menu = open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getSizeSlider()->getPercent(), 50);
    EXPECT_EQ(menu->getOpacitySlider()->getPercent(), 0);
    EXPECT_EQ(menu->getShapeSelection()->getTag(), SettingsChalkMenu::ShapeAngle0);
    EXPECT_EQ(menu->getShapeSelection()->getPosition(), menu->getPreviewAngle0()->getPosition());

    // The chalk a stroke draws at width 6 and opacity 0.1, untilted and turned either way.
    EXPECT_EQ(menu->getPreviewAngle0()->getAngle(), 0);
    EXPECT_EQ(menu->getPreviewAngleMinus45()->getAngle(), -45);
    EXPECT_EQ(menu->getPreviewAngle45()->getAngle(), 45);
    engine::Color3B first = Settings::chalkGetColors().at(0);
    for (ChalkPreview* preview : previews(*menu)) {
        EXPECT_EQ(preview->getChalkWidth(), 6.0f);
        EXPECT_EQ(preview->getChalkOpacity(), Settings::chalkGetStrokeOpacityHex());
        EXPECT_EQ(preview->getChalkColor(), first);
    }
    EXPECT_EQ(menu->getColorPicker()->getPickedColor(), first);
    EXPECT_EQ(menu->getSizeLabel()->getString(), "Size");
    EXPECT_EQ(menu->getOpacityLabel()->getString(), "Power");

    auto colors = Settings::chalkGetColors();
    tap({5, 5});
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(Settings::chalkGetStrokeWidth(), 6.0f);
    EXPECT_EQ(Settings::chalkGetStrokeOpacity(), 0.1f);
    EXPECT_EQ(Settings::chalkGetAngle(), 0);
    EXPECT_EQ(Settings::chalkGetColors(), colors);
    EXPECT_TRUE(log.lines().empty());
}

struct StoredChalk {
    const char* what;
    float width, opacity, angle;
    int sizePercent, opacityPercent, shape;
    float widthAfter, opacityAfter, angleAfter;
};

class SettingsChalkMenuStored : public ChalkMenuFixture,
                                public ::testing::WithParamInterface<StoredChalk> {};

TEST_P(SettingsChalkMenuStored, ShowsTheStoredChalkAndStoresWhatItShowed) {
    const StoredChalk& c = GetParam();
    Settings::chalkSetStrokeWidth(c.width);
    Settings::chalkSetStrokeOpacity(c.opacity);
    Settings::chalkSetAngle(c.angle);
    auto menu = open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getSizeSlider()->getPercent(), c.sizePercent);
    EXPECT_EQ(menu->getOpacitySlider()->getPercent(), c.opacityPercent);
    EXPECT_EQ(menu->getShapeSelection()->getTag(), c.shape);
    tap({5, 5});
    EXPECT_EQ(Settings::chalkGetStrokeWidth(), c.widthAfter);
    EXPECT_EQ(Settings::chalkGetStrokeOpacity(), c.opacityAfter);
    EXPECT_EQ(Settings::chalkGetAngle(), c.angleAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsChalkMenuStored,
    ::testing::Values(
        // Off a whole percentage: rounded down to the percentage below.
        StoredChalk{"OffPercentWidth", 6.05f, 0.1f, 0, 50, 0, 1, 6.0f, 0.1f, 0},
        StoredChalk{"Minus45", 6, 0.1f, -45, 50, 0, 2, 6.0f, 0.1f, -45},
        StoredChalk{"Plus45", 6, 0.1f, 45, 50, 0, 3, 6.0f, 0.1f, 45},
        // Not one of the three shapes: shown and stored as the untilted chalk.
        StoredChalk{"Angle30", 6, 0.1f, 30, 50, 0, 1, 6.0f, 0.1f, 0},
        StoredChalk{"Extremes", 10, 1.0f, 0, 100, 100, 1, 10.0f, 1.0f, 0},
        // Values the sliders once stored come back unchanged, despite float rounding.
        StoredChalk{"EarlierPercents", SettingsChalkMenu::valueFromPercent(37, 2, 10),
                    SettingsChalkMenu::valueFromPercent(53, 0.1f, 1), 0, 37, 53, 1,
                    SettingsChalkMenu::valueFromPercent(37, 2, 10),
                    SettingsChalkMenu::valueFromPercent(53, 0.1f, 1), 0},
        // Off the scale: the nearest end.
        StoredChalk{"OffTheScale", 40, -3, 0, 100, 0, 1, 10.0f, 0.1f, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SettingsChalkMenuMapping, EveryPercentageComesBackFromTheValueItStores) {
    const float ranges[][2] = {
        {Settings::chalkGetMinStrokeWidth(), Settings::chalkGetMaxStrokeWidth()},
        {Settings::chalkGetMinStrokeOpacity(), Settings::chalkGetMaxStrokeOpacity()}};
    for (const auto& r : ranges) {
        for (int p = 0; p <= 100; ++p) {
            float value = SettingsChalkMenu::valueFromPercent(p, r[0], r[1]);
            EXPECT_EQ(SettingsChalkMenu::percentFromValue(value, r[0], r[1]), p)
                << "range " << r[0] << "-" << r[1] << ", value " << value;
        }
    }
    EXPECT_EQ(SettingsChalkMenu::percentFromValue(6.05f, 2, 10), 50);
    EXPECT_EQ(SettingsChalkMenu::percentFromValue(2.079f, 2, 10), 0);
    EXPECT_EQ(SettingsChalkMenu::percentFromValue(std::nanf(""), 2, 10), 0);
    EXPECT_FLOAT_EQ(SettingsChalkMenu::valueFromPercent(50, 2, 10), 6.0f);
}

TEST_F(SettingsChalkMenuTest, PickingTheMinus45ShapeStoresItsAngle) {
    auto menu = open();
    ASSERT_TRUE(menu);
    tap(centre(menu->getShapeArea(SettingsChalkMenu::ShapeAngleMinus45)));
    EXPECT_EQ(menu->getShapeSelection()->getTag(), SettingsChalkMenu::ShapeAngleMinus45);
    EXPECT_EQ(menu->getShapeSelection()->getPosition(),
              menu->getPreviewAngleMinus45()->getPosition());
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Settings::chalkGetAngle(), 0) << "nothing is stored while editing";
    tap({5, 5});
    EXPECT_EQ(Settings::chalkGetAngle(), -45);
}

TEST_F(SettingsChalkMenuTest, SlidersChangeThePreviewsAndTheStoredValues) {
    auto menu = open();
    ASSERT_TRUE(menu);
    slide(menu->getOpacitySlider(), true);
    EXPECT_EQ(menu->getOpacitySlider()->getPercent(), 100);
    slide(menu->getSizeSlider(), false);
    EXPECT_EQ(menu->getSizeSlider()->getPercent(), 0);
    for (ChalkPreview* preview : previews(*menu)) {
        EXPECT_EQ(preview->getChalkOpacity(), 255);
        EXPECT_EQ(preview->getChalkWidth(), 2.0f);
    }
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Settings::chalkGetStrokeOpacity(), 0.1f) << "nothing is stored while editing";

    tap({5, 5});
    EXPECT_EQ(Settings::chalkGetStrokeOpacity(), 1.0f);
    EXPECT_EQ(Settings::chalkGetStrokeOpacityHex(), 255);
    EXPECT_EQ(Settings::chalkGetStrokeWidth(), 2.0f);
}

// The sample strokes are drawn by the canvas itself; the angled chalk's flat edge draws
// its wave thin where it runs along the edge and thick across it, so the three lean apart.
TEST_F(SettingsChalkMenuTest, ThePreviewsDrawTheChalkSoThatItsAngleShows) {
    Settings::chalkSetStrokeOpacity(1.0f);
    auto menu = open(2);
    ASSERT_TRUE(menu);
    Ink untilted = inkOf(*menu->getPreviewAngle0());
    Ink minus45 = inkOf(*menu->getPreviewAngleMinus45());
    Ink plus45 = inkOf(*menu->getPreviewAngle45());
    // Turned one way the chalk is thin where the wave rises, the other way where it falls.
    float level = untilted.risingOverFalling;
    EXPECT_NEAR(level, 1, 0.15);
    EXPECT_GT(std::abs(minus45.risingOverFalling - level), 0.25 * level);
    EXPECT_GT(std::abs(plus45.risingOverFalling - level), 0.25 * level);
    EXPECT_LT((minus45.risingOverFalling - level) * (plus45.risingOverFalling - level), 0)
        << "both tilted previews thin out where the wave runs the same way";
    engine::Color3B picked = Settings::chalkGetColors().at(2);
    for (const Ink& ink : {untilted, minus45, plus45}) {
        // The brush's grain darkens the colour a little.
        EXPECT_NEAR(ink.colour.r, picked.r, 20);
        EXPECT_NEAR(ink.colour.g, picked.g, 20);
        EXPECT_NEAR(ink.colour.b, picked.b, 20);
        EXPECT_GT(ink.maxAlpha, 200);
        // A stroke, not a print: several chalk widths long.
        EXPECT_GT(ink.box.size.width, 2.5f * 6);
    }

    // The widest, most opaque chalk still fits its preview, and the preview its highlight.
    slide(menu->getSizeSlider(), true);
    for (ChalkPreview* preview : previews(*menu)) {
        engine::Rect ink = inkOf(*preview).box;
        DrawingCanvas* canvas = preview->getCanvas();
        EXPECT_GT(ink.minX(), 0);
        EXPECT_LT(ink.maxX(), canvas->getWidth());
        EXPECT_GT(ink.minY(), 0);
        EXPECT_LT(ink.maxY(), canvas->getHeight());
        EXPECT_LE(canvas->getBoundingBox().size.width, preview->getContentSize().width + 1e-3f);
        EXPECT_GE(canvas->getScale(), 2) << "magnified so that the flat edge shows";
        engine::Size highlight = menu->getShapeSelection()->getBoundingBox().size;
        EXPECT_NEAR(preview->getContentSize().width, highlight.width, 1e-3);
        EXPECT_NEAR(preview->getContentSize().height, highlight.height, 1e-3);
    }
}

struct PreviewChange {
    const char* what;
    std::function<void(SettingsChalkMenu&)> change;
    // Compares the ink after the change with the ink before.
    std::function<bool(const Ink& after, const Ink& before)> shows;
};

// Every control redraws the three previews at once.
TEST_F(SettingsChalkMenuTest, ThePreviewsRedrawWhenTheChalkChanges) {
    const PreviewChange changes[] = {
        {"opacity up",
         [](SettingsChalkMenu& m) {
             m.getOpacitySlider()->setPercent(100);
             m.opacityChanged();
         },
         [](const Ink& after, const Ink& before) {
             return after.maxAlpha > before.maxAlpha + 100;
         }},
        {"width down",
         [](SettingsChalkMenu& m) {
             m.getSizeSlider()->setPercent(0);
             m.sizeChanged();
         },
         [](const Ink& after, const Ink& before) {
             return after.thickness < before.thickness * 0.6f;
         }},
        {"colour",
         [](SettingsChalkMenu& m) {
             m.getColorPicker()->setPickedColor({255, 0, 0});
             m.colorChanged();
         },
         [](const Ink& after, const Ink&) {
             return after.colour.r > 200 && after.colour.g < 40 && after.colour.b < 40;
         }},
    };
    for (const PreviewChange& c : changes) {
        auto menu = open(0);
        ASSERT_TRUE(menu);
        std::vector<Ink> before;
        for (ChalkPreview* preview : previews(*menu)) {
            before.push_back(inkOf(*preview));
        }
        c.change(*menu);
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(c.shows(inkOf(*previews(*menu)[i]), before[i])) << c.what << " " << i;
        }
        EXPECT_EQ(reports, 0) << "nothing is stored while editing";
        menu->removeFromParent();
    }
}

TEST_F(SettingsChalkMenuTest, PreviewsFollowThePickerWhileDragging) {
    auto menu = open(1);
    ASSERT_TRUE(menu);
    engine::ColorPicker* picker = menu->getColorPicker();
    engine::Rect square = picker->getSquareRect();
    auto at = [&](float fx, float fy) {
        return picker->convertToWorldSpace(
            {square.minX() + fx * square.size.width, square.minY() + fy * square.size.height});
    };
    down(at(0.5f, 0.5f));
    engine::Color3B before = menu->getPreviewAngle0()->getChalkColor();
    for (float f : {0.9f, 0.2f, 0.7f}) {
        move(at(f, f));
        for (ChalkPreview* preview : previews(*menu)) {
            EXPECT_EQ(preview->getChalkColor(), picker->getPickedColor());
        }
    }
    up(at(0.7f, 0.7f));
    EXPECT_NE(menu->getPreviewAngle0()->getChalkColor(), before);
    EXPECT_EQ(reports, 0);
    tap({5, 5});
    EXPECT_EQ(Settings::chalkGetColors().at(1), picker->getPickedColor());
}

TEST_F(SettingsChalkMenuTest, AnIndexPastTheListStartsWhiteAndAppends) {
    auto colors = Settings::chalkGetColors();
    auto menu = open(static_cast<int>(colors.size()) + 3);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getColorPicker()->getPickedColor(), (engine::Color3B{255, 255, 255}));
    tap({5, 5});
    colors.push_back({255, 255, 255});
    EXPECT_EQ(Settings::chalkGetColors(), colors);
}

TEST_F(SettingsChalkMenuTest, ATapOnThePanelDoesNothingAndOneOutsideClosesOnce) {
    Ptr<SettingsChalkMenu> menu = SettingsChalkMenu::create(0, W, H);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getOpacity(), 0);
    menu->setOnSettingsChanged([this] { ++reports; });
    scene->addChild(menu, 10);
    seconds(0.3);
    EXPECT_EQ(menu->getOpacity(), SettingsChalkMenu::VEIL_OPACITY);

    // Inside the frame, between the picker and the previews, and at a corner.
    SettingsView* panel = menu->getPanel();
    for (Vec2 inside : {panel->convertToWorldSpace({20, 20}),
                        panel->convertToWorldSpace({20, panel->getContentSize().height / 2})}) {
        tap(inside);
    }
    seconds(1);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(menu->getParent(), scene.get());
    EXPECT_FALSE(menu->isExiting());

    tap({W - 5, H - 5});
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(menu->isExiting());
    tap({W - 5, H - 5});
    seconds(0.3);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(menu->getParent(), nullptr);
}

// Where a slider's thumb is drawn at a percentage, in scene points.
engine::Rect thumbAt(engine::Slider* slider, int percent) {
    slider->setPercent(percent);
    engine::Size track = slider->getContentSize();
    Vec2 centre = slider->convertToWorldSpace({track.width * percent / 100, track.height / 2});
    // Upright at twice its size: the thumb's width runs along the slider.
    engine::Size thumb = slider->getThumbSize();
    return engine::Rect(centre.x - thumb.height, centre.y - thumb.width, thumb.height * 2,
                        thumb.width * 2);
}

bool inside(const engine::Rect& inner, const engine::Rect& outer, float margin) {
    return inner.minX() >= outer.minX() + margin && inner.maxX() <= outer.maxX() - margin &&
           inner.minY() >= outer.minY() + margin && inner.maxY() <= outer.maxY() - margin;
}

bool apart(const engine::Rect& a, const engine::Rect& b) {
    return a.maxX() < b.minX() || b.maxX() < a.minX() || a.maxY() < b.minY() || b.maxY() < a.minY();
}

// Boards as wide as 19.5:9 screens show them (the design width, a lower visible height).
TEST_F(SettingsChalkMenuTest, ThePanelFitsTheBoardOfEveryScreenShape) {
    for (float height : {H, 576.0f, 473.0f}) {
        auto menu = open(0, height);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(inside(menu->getPanel()->getBoundingBox(), {0, 0, W, height}, 0)) << height;
        menu->removeFromParent();
    }
}

TEST_F(SettingsChalkMenuTest, ThePanelFramesEveryControl) {
    auto menu = open();
    ASSERT_TRUE(menu);
    engine::Rect frame = menu->getPanel()->getBoundingBox();
    EXPECT_EQ(menu->getPanelCatcher()->getContentSize(), frame.size);

    // The picker, leftmost, 45 points inside the frame; every control at least as far in.
    engine::Rect picker = menu->getColorPicker()->getBoundingBox();
    EXPECT_FLOAT_EQ(frame.minX(), picker.minX() - 45);
    for (engine::Node* node : {static_cast<engine::Node*>(menu->getColorPicker()),
                               static_cast<engine::Node*>(menu->getPreviewAngle0()),
                               static_cast<engine::Node*>(menu->getPreviewAngle45()),
                               static_cast<engine::Node*>(menu->getSizeLabel()),
                               static_cast<engine::Node*>(menu->getOpacityLabel())}) {
        EXPECT_TRUE(inside(node->getBoundingBox(), frame, 45 - 1e-3f)) << node->typeName();
    }

    // At either end of its track a thumb stays in the frame, clear of both labels and of
    // the other slider's thumb.
    engine::Slider* size = menu->getSizeSlider();
    engine::Slider* opacity = menu->getOpacitySlider();
    for (int p : {0, 100}) {
        for (int q : {0, 100}) {
            engine::Rect a = thumbAt(size, p), b = thumbAt(opacity, q);
            EXPECT_TRUE(inside(a, frame, 10)) << p;
            EXPECT_TRUE(inside(b, frame, 10)) << q;
            EXPECT_TRUE(apart(a, b)) << p << " " << q;
            for (engine::Label* label : {menu->getSizeLabel(), menu->getOpacityLabel()}) {
                EXPECT_TRUE(apart(a, label->getBoundingBox())) << p;
                EXPECT_TRUE(apart(b, label->getBoundingBox())) << q;
            }
        }
    }
    EXPECT_TRUE(
        apart(menu->getSizeLabel()->getBoundingBox(), menu->getOpacityLabel()->getBoundingBox()));

    // Sliders upright at twice their size right of the previews, the picker left of them,
    // each label centred over its slider.
    EXPECT_NEAR(size->getBoundingBox().size.height, 262, 1e-3);
    EXPECT_NEAR(size->getBoundingBox().size.width, 26, 1e-3);
    EXPECT_FLOAT_EQ(picker.size.width, 300);
    EXPECT_FLOAT_EQ(menu->getColorPicker()->getPositionX(), W / 2 - 150 - 75);
    EXPECT_FLOAT_EQ(size->getPositionX(), W / 2 + 150 + 35);
    EXPECT_GT(opacity->getPositionX(), size->getPositionX());
    EXPECT_FLOAT_EQ(menu->getSizeLabel()->getPositionX(), size->getPositionX());
    EXPECT_FLOAT_EQ(menu->getOpacityLabel()->getPositionX(), opacity->getPositionX());
    // The previews stand 30 apart, each as large as the highlight that marks it.
    float step = menu->getShapeSelection()->getBoundingBox().size.height + 30;
    EXPECT_FLOAT_EQ(menu->getPreviewAngle0()->getPositionY(), H / 2 + step);
    EXPECT_FLOAT_EQ(menu->getPreviewAngleMinus45()->getPositionY(), H / 2);
    EXPECT_FLOAT_EQ(menu->getPreviewAngle45()->getPositionY(), H / 2 - step);
    for (int shape = 1; shape <= 3; ++shape) {
        menu->shapeChanged(shape);
        EXPECT_EQ(menu->getShapeArea(shape)->getPosition(),
                  menu->getShapeSelection()->getPosition());
    }
}

// With TABRIO_SCREENSHOTS naming a directory, the overlay over a green board is written
// there for a person to look at.
TEST_F(SettingsChalkMenuTest, Screenshot) {
    const char* dir = std::getenv("TABRIO_SCREENSHOTS");
    if (!dir || !*dir) {
        GTEST_SKIP() << "TABRIO_SCREENSHOTS names no directory";
    }
    Ptr<engine::Sprite> board = engine::Sprite::create("background_color_green.png");
    ASSERT_TRUE(board);
    board->setAnchorPoint({0, 0});
    board->setScale(W / board->getContentSize().width, H / board->getContentSize().height);
    scene->addChild(board);
    Settings::chalkSetAngle(45);
    Settings::chalkSetStrokeOpacity(0.8f);
    Settings::chalkSetStrokeWidth(10);
    auto menu = open(2);
    ASSERT_TRUE(menu);
    runner().drawFrame();
    Ptr<engine::Image> frame = runner().captureFrame();
    ASSERT_TRUE(frame);
    std::string file = std::string(dir) + "/chalk_overlay.png";
    EXPECT_TRUE(frame->saveToFile(file, false)) << file;
}

// Every image set has every picture and string the overlay asks for.
class SettingsChalkMenuImageSets : public ChalkMenuFixture,
                                   public ::testing::WithParamInterface<const char*> {
protected:
    const char* imageSet() const override { return GetParam(); }
};

TEST_P(SettingsChalkMenuImageSets, BuildWithoutMissingPictures) {
    EXPECT_TRUE(open());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

INSTANTIATE_TEST_SUITE_P(ImageSets, SettingsChalkMenuImageSets,
                         ::testing::Values("images-iphone", "images-ipad", "images-ipadhd"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(name.find('-') + 1);
                         });

} // namespace
