/*
 * Starts the whole app in a test harness and checks what its board shows: pictures, frame, ruling,
 * title, zoom view and canvas. A test that needs a returning user's settings writes them through
 * StoredSettings, then hands that directory to the harness by way of reusing, so the board meets
 * them while it starts. Two tests also call updateFromSettings on a running board. The settings
 * are shared by the whole process, so a stored set has to be written before its harness is built.
 */
#include "BoardFixture.h"
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::Size;

namespace {

// Settings stored in a fresh directory before the board starts, as a returning user has them.
class StoredSettings {
public:
    explicit StoredSettings(const std::function<void()>& store) {
        engine::FileUtils::getInstance().setWritablePath(dir_.path());
        store();
        // Dropping the store's instance makes the app open the directory afresh, so the board is
        // tested on what was really written, not on values left in memory.
        engine::KeyValueStore::destroyInstance();
    }
    const std::string& path() const { return dir_.path(); }

private:
    test::TempDir dir_;
};

// The options carry only the path. The directory belongs to the StoredSettings, so declare that
// before the harness: locals are destroyed in reverse order and the harness goes first.
test::HarnessOptions reusing(const StoredSettings& stored, const std::string& language = "en",
                             Size frame = {1024, 768}) {
    auto o = test::boardOptions(frame, language);
    o.writableDir = stored.path();
    return o;
}

// Compares the drawn size, content size times scale, so it holds for a picture of any resolution.
// The ASSERT leaves only this helper; the calling test goes on.
void expectStretchedTo(const engine::Sprite* s, Size visible) {
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(s->getContentSize().width * s->getScaleX(), visible.width);
    EXPECT_FLOAT_EQ(s->getContentSize().height * s->getScaleY(), visible.height);
}

} // namespace

TEST(TabrioLayer, FirstStartShowsTheBlackBoardWithTheLargeFrameAndTitle) {
    test::AppHarness h(test::boardOptions());
    TabrioLayer* board = test::boardOf(h);
    ASSERT_NE(board, nullptr);
    Size visible(1024, 768);

    EXPECT_EQ(Settings::getBackgroundType(), Settings::RULING_NONE)
        << "the module flag's default resets the ruling";
    EXPECT_FALSE(Settings::modulesDidChangeBackground());
    EXPECT_EQ(board->backgroundColorSprite->getFileName(), "background_color_black.png");
    expectStretchedTo(board->backgroundColorSprite, visible);
    EXPECT_FALSE(board->backgroundGridSprite->isVisible());
    EXPECT_EQ(board->backgroundNoiseSprite->getFileName(), "background_noise_black.png");
    expectStretchedTo(board->backgroundNoiseSprite, visible);

    ASSERT_TRUE(board->frameSprite->isVisible());
    EXPECT_EQ(board->frameSprite->getFileName(), "background_border.png");
    EXPECT_EQ(board->frameSprite->getContentSize(), visible);
    // The insets mark off the corners: on 1024 x 768 the stretched middle starts at (81.92, 76.8)
    // and measures 860.16 x 614.4.
    EXPECT_EQ(board->frameSprite->getCapInsets(),
              Rect(1024 * 0.08f, 768 * 0.1f, 1024 - 2 * 1024 * 0.08f, 768 - 2 * 768 * 0.1f));

    ASSERT_NE(board->titleLabel, nullptr);
    EXPECT_TRUE(board->titleLabel->isVisible());
    EXPECT_EQ(board->titleLabel->getString(), "Tabrio");
    EXPECT_EQ(board->titleLabel->getPosition(), engine::Vec2(40, 768));
}

TEST(TabrioLayer, BoardSitsAtTheVisibleOriginInsideItsZoomView) {
    test::AppHarness h(test::boardOptions({1280, 800}));
    TabrioLayer* board = test::boardOf(h);
    ASSERT_NE(board, nullptr);
    // 1280 x 800 is wider than the 4:3 design, so the width decides the scale: 1280 / 1024 = 1.25.
    // That leaves 800 / 1.25 = 640 points of height; of the 128 cut off, half is below, which puts
    // the board at y 64.
    Size visible(1024, 640);
    EXPECT_EQ(board->getPosition(), engine::Vec2(0, 64));
    EXPECT_EQ(board->getContentSize(), visible);

    ASSERT_NE(board->zoomView, nullptr);
    EXPECT_EQ(board->zoomView->getContainer(), board->boardContainer.get());
    EXPECT_EQ(board->zoomView->getViewSize(), visible);
    EXPECT_FLOAT_EQ(board->zoomView->getMinScale(), 1);
    EXPECT_FLOAT_EQ(board->zoomView->getMaxScale(), 4);
    EXPECT_FALSE(board->zoomView->isTouchEnabled());

    ASSERT_NE(board->canvas, nullptr);
    EXPECT_EQ(board->canvas->getParent(), board->boardContainer.get());
    EXPECT_EQ(board->canvas->getLocalZOrder(), 1);
    EXPECT_EQ(board->canvas->getWidth(), 1024);
    EXPECT_EQ(board->canvas->getHeight(), 640);
    expectStretchedTo(board->backgroundColorSprite, visible);
}

// What the board must show for one stored frame type; fx and fy are the insets as fractions of its
// width and height.
struct FrameCase {
    int type;
    const char* file; // nullptr: hidden
    float fx, fy;
    bool title;
};

class FrameTypes : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTypes, FrameAndTitleFollowTheFrameType) {
    const auto& c = GetParam();
    StoredSettings stored([&] { Settings::setFrameType(c.type); });
    test::AppHarness h(reusing(stored));
    TabrioLayer* board = test::boardOf(h);
    ASSERT_NE(board, nullptr);
    // The tag keeps the stored type as it is, so the unknown type 7 reads back as 7 although it
    // gets the large frame's picture.
    EXPECT_EQ(board->frameSprite->getTag(), c.type);
    EXPECT_EQ(board->titleLabel->isVisible(), c.title);
    if (!c.file) {
        EXPECT_FALSE(board->frameSprite->isVisible());
        return;
    }
    EXPECT_TRUE(board->frameSprite->isVisible());
    EXPECT_EQ(board->frameSprite->getFileName(), c.file);
    EXPECT_EQ(board->frameSprite->getCapInsets(),
              Rect(1024 * c.fx, 768 * c.fy, 1024 - 2 * 1024 * c.fx, 768 - 2 * 768 * c.fy));
}

const FrameCase FRAME_CASES[] = {
    {Settings::FRAME_NONE, nullptr, 0, 0, false},
    {Settings::FRAME_SMALL, "background_border_small.png", 0.05f, 0.05f, false},
    {Settings::FRAME_LARGE, "background_border.png", 0.08f, 0.1f, true},
    // A stored type this version does not know: the large frame, all of it.
    {7, "background_border.png", 0.08f, 0.1f, true},
};
INSTANTIATE_TEST_SUITE_P(Types, FrameTypes, ::testing::ValuesIn(FRAME_CASES));

struct RulingCase {
    int type;
    const char* language;
    const char* file; // nullptr: no ruling shown
};

class Rulings : public ::testing::TestWithParam<RulingCase> {};

TEST_P(Rulings, RulingPictureFollowsTheBackgroundType) {
    const auto& c = GetParam();
    StoredSettings stored([&] {
        // The flag has to be cleared too: left at its default it makes the start reset the type to
        // RULING_NONE, and the cases with a picture would fail.
        Settings::modulesSetChangeBackground(false);
        Settings::setBackgroundType(c.type);
    });
    test::AppHarness h(reusing(stored, c.language));
    auto* grid = test::boardOf(h)->backgroundGridSprite;
    // RULING_NONE and RULING_PLAIN both hide the sprite; the tag is what still tells them apart.
    EXPECT_EQ(grid->getTag(), c.type);
    EXPECT_EQ(grid->isVisible(), c.file != nullptr);
    if (c.file) {
        EXPECT_EQ(grid->getFileName(), c.file);
        expectStretchedTo(grid, {1024, 768});
    }
}

// Handwriting is run in three languages: French has a picture of its own, while German gets the
// same US one as English.
INSTANTIATE_TEST_SUITE_P(
    Types, Rulings,
    ::testing::Values(RulingCase{Settings::RULING_NONE, "en", nullptr},
                      RulingCase{Settings::RULING_PLAIN, "en", nullptr},
                      RulingCase{Settings::RULING_SMALL_GRID, "en", "grid_1.png"},
                      RulingCase{Settings::RULING_LARGE_GRID, "en", "grid_2.png"},
                      RulingCase{Settings::RULING_HANDWRITING, "fr", "grid_3_fr.png"},
                      RulingCase{Settings::RULING_HANDWRITING, "en", "grid_3_us.png"},
                      RulingCase{Settings::RULING_HANDWRITING, "de", "grid_3_us.png"},
                      RulingCase{Settings::RULING_LINES, "en", "grid_4.png"}));

TEST(TabrioLayer, GreenBoardLoadsTheGreenPictures) {
    StoredSettings stored([] { Settings::setBackgroundDark(false); });
    test::AppHarness h(reusing(stored));
    TabrioLayer* board = test::boardOf(h);
    EXPECT_EQ(board->backgroundColorSprite->getFileName(), "background_color_green.png");
    EXPECT_EQ(board->backgroundNoiseSprite->getFileName(), "background_noise_green.png");
    EXPECT_EQ(board->backgroundColorSprite->getTag(), 1);
}

TEST(TabrioLayer, UnchangedSettingsReloadNoPicture) {
    StoredSettings stored([] {
        Settings::modulesSetChangeBackground(false);
        Settings::setBackgroundType(Settings::RULING_LARGE_GRID);
    });
    test::AppHarness h(reusing(stored));
    TabrioLayer* board = test::boardOf(h);
    std::vector<engine::Sprite*> sprites = {
        board->backgroundColorSprite, board->backgroundGridSprite, board->backgroundNoiseSprite};
    std::vector<engine::Texture*> before;
    for (auto* s : sprites) {
        before.push_back(s->getTexture());
    }
    engine::Texture* frameBefore = board->frameSprite->getTexture();
    // With the cache emptied, loading a picture again would make a new texture at another address.
    // Had the cache stayed full, a needless reload would hand back the same pointer and the
    // comparisons below would pass.
    engine::TextureCache::getInstance().removeAllTextures();

    board->updateFromSettings();
    for (size_t i = 0; i < sprites.size(); ++i) {
        EXPECT_EQ(sprites[i]->getTexture(), before[i]);
    }
    EXPECT_EQ(board->frameSprite->getTexture(), frameBefore);
}

TEST(TabrioLayer, ChangedSettingsApplyOnTheNextUpdate) {
    test::AppHarness h(test::boardOptions());
    TabrioLayer* board = test::boardOf(h);
    // The change flag needs no clearing here: the start has already dealt with it, so the update
    // keeps the ruling set now.
    Settings::setBackgroundDark(false);
    Settings::setFrameType(Settings::FRAME_SMALL);
    Settings::setBackgroundType(Settings::RULING_LINES);
    board->updateFromSettings();
    EXPECT_EQ(board->backgroundColorSprite->getFileName(), "background_color_green.png");
    EXPECT_EQ(board->backgroundGridSprite->getFileName(), "grid_4.png");
    EXPECT_EQ(board->frameSprite->getFileName(), "background_border_small.png");
    EXPECT_FALSE(board->titleLabel->isVisible());
}

TEST(TabrioLayer, LeavingTheSceneDropsTheExtraReferenceOnTheContainer) {
    test::AppHarness h(test::boardOptions());
    // This reference keeps the board alive once its parent lets go, so its members can still be
    // read.
    engine::Ptr<TabrioLayer> board(test::boardOf(h));
    // A raw pointer adds nothing to the count being measured. It stays usable after the removal
    // only because the container has another holder.
    engine::Node* container = board->boardContainer.get();
    int held = container->referenceCount();
    board->removeFromParent();
    EXPECT_EQ(board->boardContainer, nullptr);
    EXPECT_EQ(container->referenceCount(), held - 1);
}
