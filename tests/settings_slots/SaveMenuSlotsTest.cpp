// The drawing slots: their file names, loading a slot into the canvas (and refusing what
// cannot be loaded), the slot buttons of the save and open menu, and framed thumbnails.
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "settings/Settings.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/PixelCompare.h"
#include "support/ScratchResources.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace test {
namespace {

using engine::Ptr;

// Size of the frame picture that the fixture creates. Slot buttons take this size, and the scales,
// positions and pixels expected below are worked out from it.
constexpr int FRAME_W = 160;
constexpr int FRAME_H = 120;

// Gives each test a running engine, scratch resources with the frame and brush pictures, and a
// writable folder for the slots. Tests put files there through writeSlot() or writeSlotBytes() and
// then ask Settings to load or show them.
class Slots : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resources.emplace();
        resources->picture(SETTINGS_SAVE_THUMBNAIL_FRAME, FRAME_W, FRAME_H, 0x808080ff);
        resources->picture(DrawingCanvas::NORMAL_BRUSH_FILE, 8, 8);
        resources->picture(DrawingCanvas::LIGHT_BRUSH_FILE, 8, 8);
        // What the tests write under "data/" in the scratch resources lands in this folder, so
        // both ways of naming a slot file reach the same one.
        dir = engine::FileUtils::getInstance().getWritablePath();
    }
    void TearDown() override {
        // The reverse of SetUp: the scratch resources go while the engine they were set up on is
        // still there.
        resources.reset();
        EngineFixture::TearDown();
    }

    // Opaque, with every pixel different, so that a shift or a flip shows.
    static Ptr<engine::Image> pattern(int w, int h) {
        Ptr<engine::Image> image = engine::Image::create(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Four bytes to a pixel: red, green, blue, alpha. The casts keep the low 8 bits,
                // so x = 37 gives 259 and is stored as 3.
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
        // The last argument must be false here: asked for a file that has to exist, the function
        // gives an empty name for a slot not yet written.
        ASSERT_TRUE(
            image.saveToFile(Settings::saveGetImageFileName(slot, true, false, false), true));
    }
    // For contents that are not a proper picture, which saveToFile() could not produce.
    void writeSlotBytes(int slot, const std::string& bytes) const {
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(
            Settings::saveGetImageFileName(slot, true, false, false), bytes));
    }
    // A canvas with a drawing and something to undo, so a test can tell whether a load touched the
    // history. Undo is off by default and has to be turned on. The scene holds the canvas as well
    // as the returned pointer.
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
    // The files are written at the end of the first round. Asking for an existing file therefore
    // gives an empty name in the first round and the real one in the second, while the plain
    // question gives the name both times.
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
            // The content is no picture on purpose: the existence check looks for a file and does
            // not decode it.
            resources->write("data/" + c.name, "anything");
        }
    }
    EXPECT_TRUE(Settings::saveExists(7));
    EXPECT_FALSE(Settings::saveExists(3));
    // A thumbnail alone is no drawing.
    EXPECT_FALSE(Settings::saveExists(19));
}

TEST_F(Slots, LoadingASlotWithNothingUsableLeavesTheCanvasAndItsHistoryAlone) {
    // The text is used for slot 1 alone. Slot 0 gets no file, slot 2 the first half of a real PNG
    // and slot 3 a file of zero bytes, each in the loop below.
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
    // Without something to undo at the start, finding the history unchanged afterwards would prove
    // little.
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
        // A new log for each slot, so that a line from the slot before is not counted.
        LogCapture log;
        EXPECT_FALSE(Settings::load(canvas.get(), slot));
        EXPECT_TRUE(test::samePixels(*canvas->newImage(), *before));
        EXPECT_EQ(canvas->getHistoryIndex(), historyIndex);
        EXPECT_EQ(canvas->getHistoryList().size(), historySize);
        EXPECT_TRUE(canvas->canUndo());
        // A slot that was never saved is an ordinary case and stays silent. A file that is there
        // but cannot be used is logged.
        EXPECT_EQ(log.contains("cannot be read"), slot != 0);
    }
}

TEST_F(Slots, LoadingASlotShowsItsDrawingAndEmptiesTheHistory) {
    Ptr<engine::Image> drawing = pattern(64, 48);
    for (int y = 0; y < 10; ++y) {
        drawing->row(y)[3] = 0; // some transparency survives the round trip too
        // The colour of a fully transparent pixel cannot be seen, so it is set to zero too, and
        // the exact comparison below does not depend on what saving and loading make of it.
        drawing->row(y)[0] = drawing->row(y)[1] = drawing->row(y)[2] = 0;
    }
    writeSlot(5, *drawing);
    Ptr<DrawingCanvas> canvas = canvasWithHistory();
    // The canvas starts with nearly the same pattern as the drawing. Clearing it first makes sure
    // that the pixels compared come from the file.
    canvas->clear();

    EXPECT_TRUE(Settings::load(canvas.get(), 5));
    EXPECT_TRUE(test::samePixels(*canvas->newImage(), *drawing));
    // A successful load drops the steps of the previous drawing, so an undo cannot bring that
    // drawing back into the new one.
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_TRUE(canvas->getHistoryList().empty());
    // A null canvas gives false, even for a slot that has just loaded well.
    EXPECT_FALSE(Settings::load(nullptr, 5));
}

TEST_F(Slots, ASlotButtonShowsTheDrawingStretchedOverTheFrame) {
    // Twice as wide as the frame, as high: squeezed in width only.
    Ptr<engine::Image> wide = pattern(2 * FRAME_W, FRAME_H);
    writeSlot(2, *wide);
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        Ptr<engine::Button> button = Settings::createThumbnail(2, save);
        ASSERT_TRUE(button);
        // The tag carries the slot number, so the button itself tells which slot it stands for.
        EXPECT_EQ(button->getTag(), 2);
        EXPECT_EQ(button->getNormalImage(), SETTINGS_SAVE_THUMBNAIL_FRAME);
        EXPECT_EQ(button->getContentSize(), engine::Size(FRAME_W, FRAME_H));
        ASSERT_EQ(button->getChildren().size(), 1u);
        auto* drawing = dynamic_cast<engine::Sprite*>(button->getChildren()[0].get());
        ASSERT_TRUE(drawing);
        // Size times scale is what appears on the button, so the check holds whatever size the
        // sprite reports. Width and height are scaled separately, which is why the drawing's
        // proportions are not kept.
        EXPECT_FLOAT_EQ(drawing->getContentSize().width * drawing->getScaleX(), FRAME_W);
        EXPECT_FLOAT_EQ(drawing->getContentSize().height * drawing->getScaleY(), FRAME_H);
        EXPECT_EQ(drawing->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(drawing->getPosition(), engine::Vec2(FRAME_W / 2, FRAME_H / 2));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->getOpacity(), 255);
        // Decoded at the frame's size: the whole drawing, two columns to a pixel.
        const engine::Texture* texture = drawing->getTexture();
        // These have to be fatal: the comparison below reads as many bytes from the texture as the
        // expected picture has, which is valid just when the sizes match.
        ASSERT_EQ(texture->getPixelsWide(), FRAME_W);
        ASSERT_EQ(texture->getPixelsHigh(), FRAME_H);
        Ptr<engine::Image> expected = wide->shrunk(FRAME_W, FRAME_H);
        expected->flipRows(); // textures keep their rows bottom-up
        EXPECT_TRUE(std::equal(expected->getData(), expected->getData() + expected->getDataSize(),
                               texture->getData()));
    }
}

// Most significant byte first, as PNG stores its numbers: 1025 is 0x401 and becomes 00 00 04 01.
void appendBigEndian(std::string& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes += static_cast<char>(value >> shift);
    }
}

// Writes one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers the type as well, so the two are taken from different strings.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<uint32_t>(data.size()));
    std::string body = type + data;
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : body) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // CRC-32, one bit at a time. 0 - (crc & 1) is all ones when the lowest bit is set and
            // zero otherwise, so the polynomial is mixed in just when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    png += body;
    // The checksum starts as all ones and is inverted at the end, as PNG requires. With a wrong
    // one the file could be refused for its checksum and not for its size.
    appendBigEndian(png, ~crc);
}

// A PNG header claiming width x height followed by 64 KB of other chunks, as a hostile
// or foreign file in the writable directory might be.
std::string claimedPicture(uint32_t width, uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // Eight bits per channel, colour with alpha, then the standard compression and filter and no
    // interlacing. The length is given because the zero bytes would otherwise end the string.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "zzZz", std::string(65536, 'z'));
    // These bytes are not valid compressed data, so a file that got as far as the decoder would
    // fail there. The test below checks that no such failure is logged.
    appendChunk(png, "IDAT", std::string(64, '\xff'));
    appendChunk(png, "IEND", "");
    return png;
}

TEST_F(Slots, SlotsLargerThanTheBoardAreRefusedFromTheirHeader) {
    // The board is at most the design size, 1024 x 768.
    const std::pair<uint32_t, uint32_t> sizes[] = {
        {1025, 768}, {1024, 769}, {30000, 30000}, {8192, 8192}, {1, 1u << 30}};
    for (int slot = 0; slot < 20; ++slot) {
        // The five sizes repeat over the twenty slots. The first two are one pixel too wide or too
        // high, so each side is checked by itself. At 30000 x 30000 and four bytes a pixel,
        // decoding would take 3.6 GB, which is why the size has to be judged from the header.
        writeSlotBytes(slot, claimedPicture(sizes[slot % 5].first, sizes[slot % 5].second));
    }
    LogCapture log;
    for (int slot = 0; slot < 20; ++slot) {
        Ptr<engine::Button> open = Settings::createThumbnail(slot, false);
        EXPECT_FALSE(open->isEnabled()) << slot;
        EXPECT_TRUE(open->getChildren().empty()) << slot;
    }
    // One line for each of the twenty slots, so none was skipped or reported twice.
    EXPECT_EQ(log.count("larger than the board (1024 x 768); it is shown as empty"), 20u);
    // Refused before decoding: the decoder never saw them.
    EXPECT_FALSE(log.contains("Image: cannot decode"));

    Ptr<DrawingCanvas> canvas = canvasWithHistory();
    // Slot 2 claims 30000 x 30000. Opening it is refused just as showing it is, and the canvas
    // keeps its history.
    EXPECT_FALSE(Settings::load(canvas.get(), 2));
    EXPECT_TRUE(canvas->canUndo());
}

TEST_F(Slots, ADrawingAsLargeAsTheBoardIsShownAndOpened) {
    // The limit itself is allowed: 1024 x 768 passes, where one more column or row is refused
    // above.
    writeSlot(0, *pattern(1024, 768));
    Ptr<engine::Button> open = Settings::createThumbnail(0, false);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->getChildren().size(), 1u);
}

TEST_F(Slots, AnEmptyOrUnreadableSlotIsDimmedAndDisabledInOpenModeOnly) {
    writeSlotBytes(4, "not a picture");
    // Slot 3 was never written and slot 4 holds bytes that are no picture; both must look the same
    // to the user.
    for (int slot : {3, 4}) {
        SCOPED_TRACE(slot);
        LogCapture log;
        Ptr<engine::Button> open = Settings::createThumbnail(slot, false);
        EXPECT_FALSE(open->isEnabled());
        // 102 is 40% of 255.
        EXPECT_EQ(open->getOpacity(), 102);
        EXPECT_TRUE(open->getChildren().empty());
        Ptr<engine::Button> save = Settings::createThumbnail(slot, true);
        // When saving, an empty or unreadable slot is a fine place for a drawing, so its button
        // must stay usable and at full opacity.
        EXPECT_TRUE(save->isEnabled());
        EXPECT_EQ(save->getOpacity(), 255);
        EXPECT_TRUE(save->getChildren().empty());
    }
}

// The same button is updated in place each time. The single child after both updates shows that
// the old picture is replaced and not covered by another.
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
    // The second drawing is half as wide as the frame and is not enlarged when decoded, so the
    // sprite stretches it: 160 / 80 = 2.
    EXPECT_FLOAT_EQ(button->getChildren()[0]->getScaleX(), 2.0f);
}

// The pictures kept beside slot 1's drawing.
std::vector<std::string> keptPictures(const std::string& dir) {
    // The end of the name varies, so files are matched by their beginning. A directory is listed
    // in no fixed order, which is why callers check that there is exactly one name before they use
    // the first.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(".SETTINGS_SAVE_1.png.thumbnail-")) {
            names.push_back(name);
        }
    }
    return names;
}

// What the slot button shows, top row first.
Ptr<engine::Image> shownPicture(const engine::Button& button) {
    // at() throws when the button shows no drawing, so a missing picture fails the test here.
    auto* sprite = dynamic_cast<engine::Sprite*>(button.getChildren().at(0).get());
    const engine::Texture* texture = sprite->getTexture();
    Ptr<engine::Image> image =
        engine::Image::create(texture->getPixelsWide(), texture->getPixelsHigh());
    std::copy_n(texture->getData(), image->getDataSize(), image->getData());
    // The texture keeps its bottom row first. Flipping the copy makes it comparable with pictures
    // read from files.
    image->flipRows();
    return image;
}

// Follows a slot through its small picture: the first button decodes the drawing and leaves a
// small copy on disk, the next one reads that copy, and a changed drawing or an oversized copy
// sends the menu back to the drawing itself.
TEST_F(Slots, TheMenuKeepsASmallPictureOfEachDrawingAndNeverAStaleOne) {
    Ptr<engine::Image> first = pattern(320, 240);
    writeSlot(1, *first);
    Ptr<engine::Button> decoded = Settings::createThumbnail(1, false);
    // The small picture is written in the background, so the folder may not be listed before that
    // work is done.
    runner().waitForBackgroundWork();
    std::vector<std::string> kept = keptPictures(dir);
    ASSERT_EQ(kept.size(), 1u);

    Ptr<engine::Button> fromKept = Settings::createThumbnail(1, false);
    auto* sprite = dynamic_cast<engine::Sprite*>(fromKept->getChildren().at(0).get());
    // The pixels would be the same from either file. The sprite's file name is what shows that the
    // kept picture was used.
    EXPECT_EQ(sprite->getFileName(), dir + kept[0]);
    EXPECT_TRUE(test::samePixels(*shownPicture(*fromKept), *first->shrunk(FRAME_W, FRAME_H)));
    EXPECT_TRUE(test::samePixels(*shownPicture(*fromKept), *shownPicture(*decoded)));

    // A rewritten drawing is shown as it is now, and its old picture goes.
    Ptr<engine::Image> second = pattern(200, 100);
    writeSlot(1, *second);
    Ptr<engine::Button> rewritten = Settings::createThumbnail(1, false);
    EXPECT_TRUE(test::samePixels(*shownPicture(*rewritten), *second->shrunk(FRAME_W, FRAME_H)));
    runner().waitForBackgroundWork();
    kept = keptPictures(dir);
    // Still one: the picture of the new drawing has been added and that of the old one removed.
    ASSERT_EQ(kept.size(), 1u);

    // A kept picture larger than a slot button's is not believed.
    ASSERT_TRUE(pattern(900, 900)->saveToFile(dir + kept[0], true));
    // The planted file has the name of a valid kept picture but is 900 x 900, where a button's is
    // at most 160 x 120. The pixels must come from the drawing again.
    Ptr<engine::Button> planted = Settings::createThumbnail(1, false);
    EXPECT_TRUE(test::samePixels(*shownPicture(*planted), *second->shrunk(FRAME_W, FRAME_H)));
}

TEST_F(Slots, ASavedDrawingIsKeptSmallForTheNextOpening) {
    Ptr<engine::Image> drawing = pattern(320, 240);
    writeSlot(1, *drawing);
    // Here the small picture comes from the drawing in memory at saving time. No button was built
    // before, so the first one already finds it and need not decode the full drawing.
    Settings::saveKeepThumbnail(1, *drawing);
    runner().waitForBackgroundWork();
    ASSERT_EQ(keptPictures(dir).size(), 1u);
    Ptr<engine::Button> button = Settings::createThumbnail(1, false);
    auto* sprite = dynamic_cast<engine::Sprite*>(button->getChildren().at(0).get());
    EXPECT_EQ(sprite->getFileName(), dir + keptPictures(dir)[0]);
    EXPECT_TRUE(test::samePixels(*shownPicture(*button), *drawing->shrunk(FRAME_W, FRAME_H)));
}

TEST_F(Slots, SavingAThumbnailWritesTheFramedDrawingAndReturnsTheSameComposition) {
    const std::string thumbnail = Settings::saveGetImageFileName(9, true, true, false);
    // An older file is already in place and is not even a picture, so reading the thumbnail back
    // below also shows that saving replaced it.
    resources->write("data/SETTINGS_SAVE_THUMBNAIL_9.png", "old");
    engine::TextureCache::getInstance().addImage(SETTINGS_SAVE_THUMBNAIL_FRAME);

    // The height follows the same scale: 216 * 0.5 = 108, which leaves 6 points of frame above and
    // below.
    Ptr<engine::Image> drawing = pattern(288, 216); // (160 - 16) / 288 = 0.5
    Ptr<engine::Sprite> shown = Settings::save(*drawing, 9);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getContentSize(), engine::Size(FRAME_W, FRAME_H));
    ASSERT_EQ(shown->getChildren().size(), 1u);
    // The returned sprite is the frame, with the drawing as its one child, centred and at the same
    // scale on both axes.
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
    // Column 2 lies inside the 8-point border, so it shows the grey of the fixture's frame, 0x80.
    EXPECT_EQ(left[0], 0x80);
    const uint8_t* middle = written->row(FRAME_H / 2) + 4 * (FRAME_W / 2);
    // The middle of the thumbnail, (80, 60), shows the middle of the drawing, (144, 108).
    const uint8_t* source = drawing->row(216 / 2) + 4 * (288 / 2);
    // Green rises by 5 from one row to the next: 28 at row 108, 23 and 33 beside it. Halving the
    // picture may blend neighbouring rows, so a difference of about one row is accepted.
    EXPECT_NEAR(middle[1], source[1], 6);
    EXPECT_EQ(middle[3], 255);
    // The written thumbnail must not stay in the texture cache, where a later save to this slot
    // could be hidden behind the old picture.
    EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey(thumbnail));
}

} // namespace
} // namespace test
