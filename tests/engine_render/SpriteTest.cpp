// Sprites and nine-slice sprites: what they load, remember and draw.
#include "engine/scene/Sprite.h"

#include "PixelTestSupport.h"
#include "engine/render/DrawContext.h"
#include "engine/scene/NineSliceSprite.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Color4B RED{255, 0, 0, 255};
constexpr Color4B GREEN{0, 255, 0, 255};
constexpr Color4B BLUE{0, 0, 255, 255};
constexpr Color4B WHITE{255, 255, 255, 255};

class SpriteTest : public test::RenderFixture {};

// Draws a node on its own into a surface, target pixels being points.
void drawInto(test::TestSurface& surface, Node& node) {
    SoftwareRenderer r;
    r.setTarget(surface.view());
    node.visit(r, DrawContext{});
}

TEST_F(SpriteTest, ASpriteFromAFileRemembersItAndTakesThePictureSizeInPoints) {
    runner().setContentScaleFactor(2);
    std::string path = writePng(
        "four.png", *test::makeImage(4, 2, {RED, RED, GREEN, GREEN, BLUE, BLUE, WHITE, WHITE}));
    Ptr<Sprite> sprite = Sprite::create(path);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getFileName(), path);
    EXPECT_EQ(sprite->getContentSize(), Size(2, 1));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_STREQ(sprite->typeName(), "Sprite");

    test::LogCapture log;
    EXPECT_FALSE(Sprite::create((dir / "missing.png").string()));
    EXPECT_TRUE(log.contains("missing.png"));
}

TEST_F(SpriteTest, LoadingAPictureLaterShowsAllOfIt) {
    Ptr<Sprite> sprite = Sprite::create();
    EXPECT_EQ(sprite->getContentSize(), Size());
    sprite->setTexture(test::makeTexture(2, 2, {RED, GREEN, BLUE, WHITE}));
    sprite->setTextureRect(Rect(1, 0, 1, 2));
    EXPECT_EQ(sprite->getContentSize(), Size(1, 2));

    std::string path = writePng("wide.png", *test::makeImage(3, 1, {RED, GREEN, BLUE}));
    ASSERT_TRUE(sprite->initWithFile(path));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 3, 1));
    EXPECT_EQ(sprite->getContentSize(), Size(3, 1));
    EXPECT_EQ(sprite->getFileName(), path);

    // A file that cannot be read changes nothing.
    test::LogCapture log;
    EXPECT_FALSE(sprite->initWithFile("nowhere.png"));
    EXPECT_EQ(sprite->getFileName(), path);
    EXPECT_EQ(sprite->getContentSize(), Size(3, 1));
}

TEST_F(SpriteTest, ASpriteDrawsItsTextureRectFlippedTintedAndFaded) {
    // Texels bottom row first: RED GREEN / BLUE WHITE.
    auto texture = test::makeTexture(2, 2, {RED, GREEN, BLUE, WHITE});
    Ptr<Sprite> sprite = Sprite::createWithTexture(texture, Rect(1, 0, 1, 2)); // GREEN, WHITE
    sprite->setAnchorPoint({0, 0});
    sprite->setFlippedY(true);
    sprite->setColor({255, 0, 255});
    sprite->setOpacity(102);
    test::TestSurface s(1, 2);
    drawInto(s, *sprite);
    EXPECT_EQ(s.at(0, 0), Color4B(102, 0, 102, 102)); // white at the bottom, tinted magenta
    EXPECT_EQ(s.at(0, 1), Color4B(0, 0, 0, 102));     // green through magenta is black

    // Stretching the content size stretches the picture.
    sprite->setFlippedY(false);
    sprite->setColor({255, 255, 255});
    sprite->setOpacity(255);
    sprite->setContentSize({2, 2});
    test::TestSurface wide(2, 2);
    drawInto(wide, *sprite);
    EXPECT_EQ(wide.at(1, 0), GREEN);
    EXPECT_EQ(wide.at(1, 1), WHITE);
}

TEST_F(SpriteTest, OnlyBlendFactorsAreTakenAsBlendFactors) {
    Ptr<Sprite> sprite = Sprite::create();
    sprite->setBlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    test::LogCapture log;
    sprite->setBlendFunc({GL_ONE, 0x1234});
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_TRUE(log.contains("not blend factors"));
}

TEST_F(SpriteTest, NineSliceCornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    // A 6 x 6 picture of 2 x 2 blocks, each a colour of its own.
    std::vector<Color4B> blocks;
    for (int i = 0; i < 9; ++i) {
        blocks.push_back(Color4B(uint8_t(20 * i + 10), uint8_t(250 - 25 * i), uint8_t(i * 7), 255));
    }
    std::vector<Color4B> rows;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            rows.push_back(blocks[size_t((2 - y / 2) * 3 + x / 2)]); // image rows top-down
        }
    }
    std::string path = writePng("frame.png", *test::makeImage(6, 6, rows));
    Ptr<NineSliceSprite> frame = NineSliceSprite::create(path, Rect(2, 2, 2, 2));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getFileName(), path);
    EXPECT_EQ(frame->getOriginalSize(), Size(6, 6));
    frame->setAnchorPoint({0, 0});
    frame->setPreferredSize({16, 12});
    test::TestSurface s(16, 12);
    drawInto(s, *frame);

    auto block = [&](int column, int row) { return blocks[size_t(row * 3 + column)]; };
    // Corners: 2 x 2 pixels each, texel for texel, and no further.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(s.at(x, y), block(0, 0));
            EXPECT_EQ(s.at(15 - x, y), block(2, 0));
            EXPECT_EQ(s.at(x, 11 - y), block(0, 2));
            EXPECT_EQ(s.at(15 - x, 11 - y), block(2, 2));
        }
    }
    EXPECT_NE(s.at(2, 0), block(0, 0));
    EXPECT_NE(s.at(0, 2), block(0, 0));
    // Edges stretch along themselves only; the centre both ways.
    EXPECT_EQ(s.at(8, 0), block(1, 0));
    EXPECT_EQ(s.at(8, 1), block(1, 0));
    EXPECT_EQ(s.at(0, 6), block(0, 1));
    EXPECT_EQ(s.at(15, 6), block(2, 1));
    EXPECT_EQ(s.at(8, 6), block(1, 1));
    EXPECT_EQ(s.at(8, 11), block(1, 2));
    // No pixel is left out between the pieces.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(s.at(x, y).a, 255) << x << "," << y;
        }
    }
}

} // namespace
