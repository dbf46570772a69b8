/*
 * Checks textures and the cache that loads them from PNG files, using small grey images whose
 * pixel values show where each one came from. The texture tests cover row order, handles, lost
 * contexts, refused sizes and partial writes, the last with a backend that records what it is
 * told. The cache tests write real files into a directory of their own and look them up by bare
 * name or full path. The fixture must therefore set the search path before a test asks the cache
 * for anything.
 */
#include "engine/render/Texture.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureDamage.h"
#include "engine/render/software/SoftwareBackend.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <filesystem>

using namespace engine;

namespace {

// A w x h image whose every pixel is the given opaque grey, with a marker in row 0.
Ptr<Image> greyImage(int w, int h, uint8_t grey) {
    Ptr<Image> image = Image::create(w, h);
    std::fill_n(image->getData(), image->getDataSize(), grey);
    // The marker breaks the symmetry of the flat image, so a test can tell the top row from the
    // bottom one.
    image->row(0)[0] = 1; // top-left red channel
    // The fill above also wrote the grey value into the alpha bytes, so this pass has to come
    // after it. Alpha is the fourth byte of each pixel, hence offsets 3, 7, 11 and so on.
    for (size_t i = 3; i < image->getDataSize(); i += 4) {
        image->getData()[i] = 255;
    }
    return image;
}

class Textures : public test::EngineFixture {};

// Gives each test a directory named after it and makes that the only search path, so a bare file
// name can resolve to what the test wrote there.
class Cache : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir = std::filesystem::path(::testing::TempDir()) /
              ("tabrio-cache-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears whatever an interrupted earlier run left behind, since the directory name is the
        // same on each run.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        FileUtils::getInstance().setSearchPaths({dir.string() + "/"});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Writing the same name again replaces the picture, which is how tests change a file behind
    // the cache. Readers check byte 4 of a row, the second pixel's red channel, which the marker
    // in the first pixel never touches.
    void write(const std::string& name, uint8_t grey) {
        ASSERT_TRUE(greyImage(4, 2, grey)->saveToFile((dir / name).string(), true));
    }
    std::filesystem::path dir;
};

} // namespace

TEST_F(Textures, KeepImageRowsBottomUpAndSizeInPoints) {
    // At a scale of 2, an image of 6 by 4 pixels measures 3 by 2 points, while the pixel counts
    // stay as they were.
    runner().setContentScaleFactor(2);
    Ptr<Image> image = greyImage(6, 4, 90);
    Ptr<Texture> texture = Texture::createWithImage(*image);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
    EXPECT_EQ(texture->getContentSize(), Size(3, 2));
    EXPECT_EQ(texture->row(3)[0], 1); // the image's top row is the texture's last
    EXPECT_EQ(texture->row(0)[0], 90);
}

TEST_F(Textures, HaveUniqueNonZeroHandlesUntilTheContextIsLost) {
    Ptr<Texture> a = Texture::create(2, 2), b = Texture::create(2, 2);
    EXPECT_NE(a->getName(), 0u);
    EXPECT_NE(b->getName(), 0u);
    EXPECT_NE(a->getName(), b->getName());

    uint64_t version = a->getVersion();
    // Losing the context clears the handle and the pixels but still raises the version, so code
    // comparing versions sees the loss as a change.
    a->loseContext();
    EXPECT_EQ(a->getName(), 0u);
    EXPECT_EQ(a->getData(), nullptr);
    EXPECT_GT(a->getVersion(), version);

    // Uploading pixels again gives the texture a fresh handle.
    a->updateWithImage(*greyImage(3, 5, 7));
    // The upload also replaces the size, here from 2 by 2 to 3 by 5.
    EXPECT_NE(a->getName(), 0u);
    EXPECT_NE(a->getName(), b->getName());
    EXPECT_EQ(a->getPixelsWide(), 3);
    EXPECT_EQ(a->getPixelsHigh(), 5);
    EXPECT_EQ(a->row(0)[1], 7);
}

TEST_F(Textures, ForEachLiveVisitsExactlyTheLiveOnes) {
    Ptr<Texture> kept = Texture::create(1, 1);
    // The temporary Ptr held the sole reference, so this address dangles from the next line on. It
    // may be compared but never dereferenced.
    Texture* released = Texture::create(1, 1).get(); // gone at the end of the statement
    std::vector<Texture*> seen;
    Texture::forEachLive([&](Texture& t) { seen.push_back(&t); });
    // The tests look for particular addresses rather than a total, so other live textures would
    // not disturb them.
    EXPECT_NE(std::find(seen.begin(), seen.end(), kept.get()), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), released), seen.end());

    // Losing the context of all of them leaves every handle at 0.
    Texture::forEachLive([](Texture& t) { t.loseContext(); });
    EXPECT_EQ(kept->getName(), 0u);
}

TEST_F(Textures, CreateRefusesEmptyAndOversizedTextures) {
    test::LogCapture log;
    EXPECT_FALSE(Texture::create(0, 4));
    EXPECT_FALSE(Texture::create(4, Image::MAX_DIMENSION + 1));
    EXPECT_EQ(log.count("Texture: invalid size"), 2u);
}

// Hears which texels changed, as a GPU backend must to upload them.
class ListeningBackend : public SoftwareBackend {
public:
    // Reports are kept in order, with the rectangle copied and the texture as a bare address that
    // does not keep it alive.
    void textureChanged(const Texture& texture, const PixelRect& texels) override {
        heard.emplace_back(&texture, texels);
    }
    std::vector<std::pair<const Texture*, PixelRect>> heard;
};

TEST_F(Textures, WrittenTexelsAreClippedStoredAndReported) {
    // Rectangles are x0, y0, x1, y1 with the ends excluded. On the 4 by 4 texture, {-2, 2, 2, 6}
    // is cut to {0, 2, 2, 4}.
    struct Case {
        PixelRect asked, changed;
    };
    const Case cases[] = {
        {{1, 1, 3, 2}, {1, 1, 3, 2}},  // inside
        {{-2, 2, 2, 6}, {0, 2, 2, 4}}, // over two edges
        {{5, 0, 9, 4}, {}},            // beside it: nothing changes
    };
    for (const Case& c : cases) {
        auto backend = std::make_unique<ListeningBackend>();
        // The reference is taken before ownership moves to the runner, so the record stays
        // readable afterwards. A new backend for each case starts with an empty record.
        ListeningBackend& listening = *backend;
        runner().setRenderBackend(std::move(backend));
        Ptr<Texture> t = Texture::create(4, 4);
        uint64_t version = t->getVersion();
        // Texel (x, y) of the rows handed in holds x + 10 y in its red channel.
        int w = c.asked.width();
        std::vector<uint8_t> rows(size_t(w) * c.asked.height() * 4);
        for (int y = 0; y < c.asked.height(); ++y) {
            for (int x = 0; x < w; ++x) {
                rows[(size_t(y) * w + x) * 4] = uint8_t(x + 10 * y);
            }
        }
        // The stride is that of the full asked rectangle in bytes, not of the clipped part.
        t->writePixels(c.asked, rows.data(), ptrdiff_t(w) * 4);

        if (c.changed.isEmpty()) {
            EXPECT_EQ(t->getVersion(), version);
            EXPECT_TRUE(listening.heard.empty());
            continue;
        }
        // One write makes one version step and one report, however many rows it covers.
        EXPECT_EQ(t->getVersion(), version + 1);
        ASSERT_EQ(listening.heard.size(), 1u);
        EXPECT_EQ(listening.heard[0].first, t.get());
        EXPECT_EQ(listening.heard[0].second, c.changed);
        EXPECT_EQ(TextureDamage::changedSince(*t, version), c.changed);
        for (int y = c.changed.y0; y < c.changed.y1; ++y) {
            for (int x = c.changed.x0; x < c.changed.x1; ++x) {
                // Source positions count from the asked corner, not the clipped one. In the second
                // case texel (0, 2) must hold 2, from source column 2 and row 0, which fails if
                // clipping forgets to skip the cut columns.
                EXPECT_EQ(t->row(y)[x * 4], (x - c.asked.x0) + 10 * (y - c.asked.y0));
            }
        }
    }
}

TEST_F(Cache, GivesTheSameTextureForTheSameFileByNameOrPath) {
    write("chalk.png", 50);
    auto& cache = TextureCache::getInstance();
    Ptr<Texture> byName = cache.addImage("chalk.png");
    ASSERT_TRUE(byName);
    std::string path = (dir / "chalk.png").string();
    // The bare name and the full path must lead to one entry, which the count of 1 at the end
    // confirms.
    EXPECT_EQ(cache.addImage("chalk.png"), byName);
    EXPECT_EQ(cache.addImage(path), byName);
    EXPECT_EQ(cache.getTextureForKey("chalk.png"), byName);
    EXPECT_EQ(cache.getTextureForKey(path), byName);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(Cache, ReadsARewrittenFileAgainAfterItsKeyIsRemoved) {
    auto& cache = TextureCache::getInstance();
    std::string path = (dir / "SETTINGS_SAVE_3.png").string();
    // The texture is added by bare name in both rounds but removed once by name and once by path,
    // so either key must drop the entry.
    for (const std::string& key : {std::string("SETTINGS_SAVE_3.png"), path}) {
        write("SETTINGS_SAVE_3.png", 50);
        Ptr<Texture> first = cache.addImage("SETTINGS_SAVE_3.png");
        ASSERT_TRUE(first);
        write("SETTINGS_SAVE_3.png", 200);
        // The file on disk already holds 200 here, so reading 50 proves that the cache did not
        // decode it again.
        EXPECT_EQ(cache.addImage("SETTINGS_SAVE_3.png")->row(0)[4], 50) << "still cached";

        EXPECT_TRUE(cache.removeTextureForKey(key));
        EXPECT_FALSE(cache.getTextureForKey(path));
        Ptr<Texture> second = cache.addImage("SETTINGS_SAVE_3.png");
        ASSERT_TRUE(second);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->row(0)[4], 200) << "removed by " << key;
        EXPECT_EQ(first->row(0)[4], 50) << "holders keep the old texture";
        // Without this the second round would be handed the cached texture of grey 200 instead of
        // reading its new file of 50.
        cache.removeAllTextures();
    }
}

TEST_F(Cache, MissingAndUndecodableFilesGiveNoTexture) {
    std::filesystem::path junk = dir / "junk.png";
    FileUtils::writeFileAtomically(junk.string(), std::string("not a picture"));
    test::LogCapture log;
    auto& cache = TextureCache::getInstance();
    EXPECT_FALSE(cache.addImage("absent.png"));
    EXPECT_FALSE(cache.addImage("junk.png"));
    EXPECT_TRUE(log.contains("TextureCache: cannot find absent.png"));
    EXPECT_TRUE(log.contains("junk.png: not a PNG file"));
    // Failed loads leave no entry behind, so there is also nothing to remove under that key.
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_FALSE(cache.removeTextureForKey("absent.png"));
}

TEST_F(Cache, ReloadsATextureWhoseContextWasLost) {
    write("board.png", 80);
    auto& cache = TextureCache::getInstance();
    Ptr<Texture> lost = cache.addImage("board.png");
    // The test still holds the texture, and the cache has not been told to drop it. The next
    // request must notice the loss and supply pixels and a handle again.
    lost->loseContext();
    Ptr<Texture> again = cache.addImage("board.png");
    ASSERT_TRUE(again);
    EXPECT_NE(again->getName(), 0u);
    EXPECT_EQ(again->row(0)[4], 80);
}

TEST_F(Cache, SavedPngFilesLoadBackPixelForPixel) {
    Ptr<Image> image = Image::create(5, 3);
    for (size_t i = 0; i < image->getDataSize(); i += 4) {
        // The product wraps at 256, so alpha varies: i = 4 gives 68 and i = 16 gives 272 - 256 =
        // 16. Red is a third of alpha and blue equals it, so neither exceeds alpha, and the pixel
        // with alpha 0 has both at 0.
        uint8_t a = uint8_t(i * 17);
        image->getData()[i + 3] = a;
        image->getData()[i] = uint8_t(a / 3);
        image->getData()[i + 2] = a;
    }
    std::string path = (dir / "drawing.png").string();
    ASSERT_TRUE(image->saveToFile(path, true));
    Ptr<Image> back = Image::createFromFile("drawing.png");
    ASSERT_TRUE(back);
    EXPECT_TRUE(
        std::equal(image->getData(), image->getData() + image->getDataSize(), back->getData()));
}
