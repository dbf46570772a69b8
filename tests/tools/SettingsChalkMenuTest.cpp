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

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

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

TEST_F(SettingsChalkMenuTest, AFreshStoreShowsHalfSizeFaintestChalkUntiltedAndClosesUnchanged) {
    auto menu = open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getSizeSlider()->getPercent(), 50);
    EXPECT_EQ(menu->getOpacitySlider()->getPercent(), 0);
    EXPECT_EQ(menu->getShapeSelection()->getTag(), SettingsChalkMenu::ShapeAngle0);
    EXPECT_EQ(menu->getShapeSelection()->getPosition(), menu->getPreviewAngle0()->getPosition());

    // The stamps a stroke makes at width 6 and opacity 0.1: tilted ones at half width.
    float s = 6.0f / 64;
    EXPECT_FLOAT_EQ(menu->getPreviewAngle0()->getScaleX(), s);
    EXPECT_FLOAT_EQ(menu->getPreviewAngle0()->getScaleY(), s);
    for (engine::Sprite* tilted : {menu->getPreviewAngleMinus45(), menu->getPreviewAngle45()}) {
        EXPECT_FLOAT_EQ(tilted->getScaleX(), s * 0.5f);
        EXPECT_FLOAT_EQ(tilted->getScaleY(), s);
    }
    EXPECT_EQ(menu->getPreviewAngleMinus45()->getRotation(), -45);
    EXPECT_EQ(menu->getPreviewAngle45()->getRotation(), 45);
    engine::Color3B first = Settings::chalkGetColors().at(0);
    for (engine::Sprite* preview :
         {menu->getPreviewAngle0(), menu->getPreviewAngleMinus45(), menu->getPreviewAngle45()}) {
        EXPECT_EQ(preview->getOpacity(), Settings::chalkGetStrokeOpacityHex());
        EXPECT_EQ(preview->getColor(), first);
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
    EXPECT_EQ(menu->getPreviewAngle0()->getOpacity(), 255);
    EXPECT_EQ(menu->getPreviewAngle45()->getOpacity(), 255);
    slide(menu->getSizeSlider(), false);
    EXPECT_EQ(menu->getSizeSlider()->getPercent(), 0);
    EXPECT_FLOAT_EQ(menu->getPreviewAngle0()->getScaleX(), 2.0f / 64);
    EXPECT_FLOAT_EQ(menu->getPreviewAngleMinus45()->getScaleX(), 1.0f / 64);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Settings::chalkGetStrokeOpacity(), 0.1f) << "nothing is stored while editing";

    tap({5, 5});
    EXPECT_EQ(Settings::chalkGetStrokeOpacity(), 1.0f);
    EXPECT_EQ(Settings::chalkGetStrokeOpacityHex(), 255);
    EXPECT_EQ(Settings::chalkGetStrokeWidth(), 2.0f);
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
    engine::Color3B before = menu->getPreviewAngle0()->getColor();
    for (float f : {0.9f, 0.2f, 0.7f}) {
        move(at(f, f));
        EXPECT_EQ(menu->getPreviewAngle0()->getColor(), picker->getPickedColor());
        EXPECT_EQ(menu->getPreviewAngle45()->getColor(), picker->getPickedColor());
    }
    up(at(0.7f, 0.7f));
    EXPECT_NE(menu->getPreviewAngle0()->getColor(), before);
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
    EXPECT_FLOAT_EQ(menu->getPreviewAngle0()->getPositionY(), H / 2 + 64 + 30);
    EXPECT_FLOAT_EQ(menu->getPreviewAngleMinus45()->getPositionY(), H / 2);
    EXPECT_FLOAT_EQ(menu->getPreviewAngle45()->getPositionY(), H / 2 - 64 - 30);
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
