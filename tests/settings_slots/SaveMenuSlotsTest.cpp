// The drawing slots: their file names, loading a slot into the canvas (and refusing what
// cannot be loaded), the slot buttons of the save and open menu, and framed thumbnails.
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "settings/Settings.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ScratchResources.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace test {
namespace {

using engine::Ptr;

constexpr int FRAME_W = 160;
constexpr int FRAME_H = 120;

class Slots : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resources.emplace();
        resources->picture(SETTINGS_SAVE_THUMBNAIL_FRAME, FRAME_W, FRAME_H, 0x808080ff);
        resources->picture(DrawingCanvas::NORMAL_BRUSH_FILE, 8, 8);
        resources->picture(DrawingCanvas::LIGHT_BRUSH_FILE, 8, 8);
        dir = engine::FileUtils::getInstance().getWritablePath();
    }
    void TearDown() override {
        resources.reset();
        EngineFixture::TearDown();
    }

    // Opaque, with every pixel different, so that a shift or a flip shows.
    static Ptr<engine::Image> pattern(int w, int h) {
        Ptr<engine::Image> image = engine::Image::create(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = image->row(y) + 4 * x;
                p[0] = static_cast<uint8_t>(x * 7);
                p[1] = static_cast<uint8_t>(y * 5);
                p[2] = static_cast<uint8_t>(x + y);
                p[3] = 255;
            }
        }
        return image;
    }
    void writeSlot(int slot, const engine::Image& image) const {
        ASSERT_TRUE(
            image.saveToFile(Settings::saveGetImageFileName(slot, true, false, false), true));
    }
    void writeSlotBytes(int slot, const std::string& bytes) const {
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(
            Settings::saveGetImageFileName(slot, true, false, false), bytes));
    }
    static bool samePixels(const engine::Image& a, const engine::Image& b) {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
               std::equal(a.getData(), a.getData() + a.getDataSize(), b.getData());
    }
    Ptr<DrawingCanvas> canvasWithHistory() {
        Settings::setUndoRedoEnabled(true);
        Ptr<DrawingCanvas> canvas = DrawingCanvas::create(64, 48, true, false, false, true);
        scene->addChild(canvas);
        canvas->loadImage(*pattern(64, 48), false);
        canvas->historyUpdate();
        canvas->historyUpdate();
        return canvas;
    }

    std::optional<ScratchResources> resources;
    std::string dir;
};

TEST_F(Slots, FileNamesFollowTheFlagsAndMustExistAsksTheDisk) {
    struct Case {
        int slot;
        bool fullPath, thumbnail;
        std::string name;
    };
    const Case cases[] = {
        {7, false, false, "SETTINGS_SAVE_7.png"},
        {7, true, false, "SETTINGS_SAVE_7.png"},
        {7, false, true, "SETTINGS_SAVE_THUMBNAIL_7.png"},
        {7, true, true, "SETTINGS_SAVE_THUMBNAIL_7.png"},
        {0, false, false, "SETTINGS_SAVE_0.png"},
        {19, false, true, "SETTINGS_SAVE_THUMBNAIL_19.png"},
    };
    for (bool exists : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (c.fullPath ? " full" : " bare") + (exists ? " exists" : ""));
            const std::string expected = c.fullPath ? dir + c.name : c.name;
            EXPECT_EQ(Settings::saveGetImageFileName(c.slot, c.fullPath, c.thumbnail, false),
                      expected);
            EXPECT_EQ(Settings::saveGetImageFileName(c.slot, c.fullPath, c.thumbnail, true),
                      exists ? expected : "");
        }
        for (const Case& c : cases) {
            resources->write("data/" + c.name, "anything");
        }
    }
    EXPECT_TRUE(Settings::saveExists(7));
    EXPECT_FALSE(Settings::saveExists(3));
    // A thumbnail alone is no drawing.
    EXPECT_FALSE(Settings::saveExists(19));
}

TEST_F(Slots, LoadingASlotWithNothingUsableLeavesTheCanvasAndItsHistoryAlone) {
    const std::pair<const char*, std::string> slots[] = {
        {"never saved", ""},
        {"not a picture", "hello"},
        {"truncated picture", ""},
        {"empty file", ""},
    };
    Ptr<engine::Image> png = pattern(8, 8);
    std::vector<uint8_t> bytes = png->encodePng(true);
    Ptr<DrawingCanvas> canvas = canvasWithHistory();
    Ptr<engine::Image> before = canvas->newImage();
    const int historyIndex = canvas->getHistoryIndex();
    const size_t historySize = canvas->getHistoryList().size();
    ASSERT_TRUE(canvas->canUndo());

    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slots[slot].first);
        if (slot == 1) {
            writeSlotBytes(slot, slots[slot].second);
        } else if (slot == 2) {
            writeSlotBytes(slot, std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));
        } else if (slot == 3) {
            writeSlotBytes(slot, "");
        }
        LogCapture log;
        EXPECT_FALSE(Settings::load(canvas.get(), slot));
        EXPECT_TRUE(samePixels(*canvas->newImage(), *before));
        EXPECT_EQ(canvas->getHistoryIndex(), historyIndex);
        EXPECT_EQ(canvas->getHistoryList().size(), historySize);
        EXPECT_TRUE(canvas->canUndo());
        EXPECT_EQ(log.contains("cannot be read"), slot != 0);
    }
}

TEST_F(Slots, LoadingASlotShowsItsDrawingAndEmptiesTheHistory) {
    Ptr<engine::Image> drawing = pattern(64, 48);
    for (int y = 0; y < 10; ++y) {
        drawing->row(y)[3] = 0; // some transparency survives the round trip too
        drawing->row(y)[0] = drawing->row(y)[1] = drawing->row(y)[2] = 0;
    }
    writeSlot(5, *drawing);
    Ptr<DrawingCanvas> canvas = canvasWithHistory();
    canvas->clear();

    EXPECT_TRUE(Settings::load(canvas.get(), 5));
    EXPECT_TRUE(samePixels(*canvas->newImage(), *drawing));
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_TRUE(canvas->getHistoryList().empty());
    EXPECT_FALSE(Settings::load(nullptr, 5));
}

TEST_F(Slots, ASlotButtonShowsTheDrawingStretchedOverTheFrame) {
    // Twice as wide as the frame, as high: squeezed in width only.
    writeSlot(2, *pattern(2 * FRAME_W, FRAME_H));
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        Ptr<engine::Button> button = Settings::createThumbnail(2, save);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getTag(), 2);
        EXPECT_EQ(button->getNormalImage(), SETTINGS_SAVE_THUMBNAIL_FRAME);
        EXPECT_EQ(button->getContentSize(), engine::Size(FRAME_W, FRAME_H));
        ASSERT_EQ(button->getChildren().size(), 1u);
        engine::Node* drawing = button->getChildren()[0].get();
        EXPECT_FLOAT_EQ(drawing->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(drawing->getScaleY(), 1.0f);
        EXPECT_EQ(drawing->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(drawing->getPosition(), engine::Vec2(FRAME_W / 2, FRAME_H / 2));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->getOpacity(), 255);
    }
}

TEST_F(Slots, AnEmptyOrUnreadableSlotIsDimmedAndDisabledInOpenModeOnly) {
    writeSlotBytes(4, "not a picture");
    for (int slot : {3, 4}) {
        SCOPED_TRACE(slot);
        LogCapture log;
        Ptr<engine::Button> open = Settings::createThumbnail(slot, false);
        EXPECT_FALSE(open->isEnabled());
        EXPECT_EQ(open->getOpacity(), 102);
        EXPECT_TRUE(open->getChildren().empty());
        Ptr<engine::Button> save = Settings::createThumbnail(slot, true);
        EXPECT_TRUE(save->isEnabled());
        EXPECT_EQ(save->getOpacity(), 255);
        EXPECT_TRUE(save->getChildren().empty());
    }
}

TEST_F(Slots, RebuildingASlotButtonShowsTheFileAsItIsNow) {
    Ptr<engine::Button> button = Settings::createThumbnail(6, false);
    ASSERT_FALSE(button->isEnabled());
    writeSlot(6, *pattern(FRAME_W, FRAME_H));
    Settings::updateThumbnailButton(button.get(), false);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->getOpacity(), 255);
    ASSERT_EQ(button->getChildren().size(), 1u);

    // A rewritten file is read again once its cached picture is forgotten.
    Ptr<engine::Image> second = pattern(FRAME_W / 2, FRAME_H);
    writeSlot(6, *second);
    Settings::saveForgetCachedImages(6);
    Settings::updateThumbnailButton(button.get(), false);
    ASSERT_EQ(button->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(button->getChildren()[0]->getScaleX(), 2.0f);
}

TEST_F(Slots, SavingAThumbnailWritesTheFramedDrawingAndReturnsTheSameComposition) {
    const std::string thumbnail = Settings::saveGetImageFileName(9, true, true, false);
    resources->write("data/SETTINGS_SAVE_THUMBNAIL_9.png", "old");
    engine::TextureCache::getInstance().addImage(SETTINGS_SAVE_THUMBNAIL_FRAME);

    Ptr<engine::Image> drawing = pattern(288, 216); // (160 - 16) / 288 = 0.5
    Ptr<engine::Sprite> shown = Settings::save(*drawing, 9);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getContentSize(), engine::Size(FRAME_W, FRAME_H));
    ASSERT_EQ(shown->getChildren().size(), 1u);
    engine::Node* inner = shown->getChildren()[0].get();
    EXPECT_FLOAT_EQ(inner->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(inner->getScaleY(), 0.5f);
    EXPECT_EQ(inner->getPosition(), engine::Vec2(FRAME_W / 2, FRAME_H / 2));

    frames(1);
    Ptr<engine::Image> written = engine::Image::createFromFile(thumbnail);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->getWidth(), FRAME_W);
    EXPECT_EQ(written->getHeight(), FRAME_H);
    // The frame shows 8 points either side of the drawing, which fills the middle.
    const uint8_t* left = written->row(FRAME_H / 2) + 4 * 2;
    EXPECT_EQ(left[0], 0x80);
    const uint8_t* middle = written->row(FRAME_H / 2) + 4 * (FRAME_W / 2);
    const uint8_t* source = drawing->row(216 / 2) + 4 * (288 / 2);
    EXPECT_NEAR(middle[1], source[1], 6);
    EXPECT_EQ(middle[3], 255);
    EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey(thumbnail));
}

} // namespace
} // namespace test
