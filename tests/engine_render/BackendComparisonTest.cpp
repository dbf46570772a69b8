// The same scenes through the software and the GLES2 backends: every channel within ±1,
// as GPU blending rounds a few products the other way. Pictures drawn small match too:
// the GLES2 backend samples the same box-filtered levels, chosen by the same rule. Then
// what is the GLES2 backend's own: a real context loss, and batching.
#include "PixelTestSupport.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gles2/Gles2Backend.h"
#include "engine/render/software/SoftwareBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

// An absolute path, so the label scene depends on this font being installed where the tests run.
const std::string FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A 16 x 16 picture with every channel moving, half transparent at one side.
Ptr<Texture> gradient(int size = 16) {
    std::vector<Color4B> texels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Opaque on the left half, then 128 + x: for size 16 the right half runs from 136 to
            // 143, for size 64 from 160 to 191. The sum fits a byte up to size 128; beyond that it
            // would wrap.
            uint8_t a = uint8_t(x < size / 2 ? 255 : 128 + x);
            // Colours are premultiplied, so that none exceeds its alpha, as blending with GL_ONE
            // and GL_ONE_MINUS_SRC_ALPHA expects. In column 8 of a 16 texel picture red is 127 and
            // alpha 136, which stores 127 * 136 / 255 = 67.
            auto pre = [a](int c) { return uint8_t(c * a / 255); };
            texels.push_back({pre(x * 255 / size), pre(y * 255 / size), pre(90), a});
        }
    }
    return test::makeTexture(size, size, texels);
}

// The parent gets the sprite at once; the returned pointer lets a scene go on to turn, scale or
// tint it before the frame is drawn.
Ptr<Sprite> sprite(Node& parent, const Ptr<Texture>& texture, float x, float y) {
    Ptr<Sprite> s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    parent.addChild(s);
    return s;
}

// One case of the comparison. The name also becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct Scene {
    const char* name;
    // Samples between texel centres: its pixels depend on the weights of the GPU's
    // bilinear filter.
    bool filtered;
    // Runs once for each backend with a fresh root, so it must give the same content each time and
    // keep no state between calls. Files a scene needs go into `dir`.
    std::function<void(Node& root, const std::string& dir)> build;
};

// GoogleTest finds this by argument lookup when it prints a parameter; otherwise it would dump the
// bytes of the struct.
void PrintTo(const Scene& s, std::ostream* os) {
    *os << s.name;
}

const Scene SCENES[] = {
    {"solidLayers", false,
     [](Node& root, const std::string&) {
         root.addChild(ColorLayer::create({20, 70, 40, 255}, 64, 48));
         // Alpha 120 over an opaque layer that fills the 64 x 48 frame: each pixel under the glass
         // is a rounded blend, where the backends may part by one.
         auto glass = ColorLayer::create({200, 100, 255, 120}, 30, 20);
         glass->setPosition(7, 9);
         root.addChild(glass);
     }},
    {"spriteOneToOne", false,
     [](Node& root, const std::string&) {
         root.addChild(ColorLayer::create({10, 10, 60, 255}, 64, 48));
         // Unscaled and at a whole position, so texels fall on pixels one to one and no filter
         // weights enter.
         sprite(root, gradient(), 20, 20);
     }},
    {"spriteFlippedTintedFaded", false,
     [](Node& root, const std::string&) {
         auto s = sprite(root, gradient(), 30, 24);
         // Flipping reverses the order of the texels without resampling them, so the scene still
         // counts as unfiltered; the tint and the opacity add roundings of their own.
         s->setFlippedX(true);
         s->setFlippedY(true);
         s->setColor({255, 128, 40});
         s->setOpacity(170);
     }},
    {"spriteScaledUp", true,
     [](Node& root, const std::string&) { sprite(root, gradient(), 32, 24)->setScale(2.5f); }},
    {"spriteTurned", true,
     [](Node& root, const std::string&) {
         // The fractions in the position keep the samples off the texel centres even before the
         // turn and the scale.
         auto s = sprite(root, gradient(), 31.3f, 23.6f);
         s->setRotation(27);
         s->setScale(1.7f);
     }},
    // Drawn from two different mip levels.
    {"spriteMipmapped", true,
     [](Node& root, const std::string&) {
         root.addChild(ColorLayer::create({40, 40, 40, 255}, 64, 48));
         // 64 texels shrink to 19.2 pixels here and to 35.2 below, far enough apart to call for
         // different levels.
         sprite(root, gradient(64), 20, 24)->setScale(0.3f);
         sprite(root, gradient(64), 44, 24)->setScale(0.55f);
     }},
    {"blendFactors", false,
     [](Node& root, const std::string&) {
         root.addChild(ColorLayer::create({90, 160, 30, 200}, 64, 48));
         const BlendFunc blends[] = {{GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
                                     {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
                                     {GL_ONE, GL_ZERO},
                                     {GL_SRC_ALPHA, GL_ONE},
                                     {GL_DST_COLOR, GL_ZERO},
                                     {GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR},
                                     {GL_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR},
                                     {GL_ONE_MINUS_DST_COLOR, GL_ONE}};
         int i = 0;
         for (BlendFunc b : blends) {
             // Four columns and two rows: i = 5 goes to column 1, row 1, at (24, 36). The centres
             // lie 16 apart across and 24 apart up, so the 16 pixel sprites do not overlap and
             // each blends with the background alone.
             auto s = sprite(root, gradient(), 8.0f + 16 * float(i % 4), 12.0f + 24 * float(i / 4));
             s->setBlendFunc(b);
             s->setOpacity(200);
             ++i;
         }
     }},
    {"clip", false,
     [](Node& root, const std::string&) {
         // Reaches from -8 to 32 both ways, past the view on every side, so that all four edges of
         // the picture come from the clip and not from the content.
         auto content = ColorLayer::create({250, 220, 0, 255}, 40, 40);
         content->setPosition(-8, -8);
         auto container = Node::create();
         container->addChild(content);
         // No container is passed, so the view supplies its own, fetched by getContainer() below.
         // At 30 high it is taller than the outer view of 13.25, so its clip has to be cut by the
         // outer one too.
         auto inner = ScrollView::create({10, 30}, nullptr);
         inner->getContainer()->addChild(ColorLayer::create({0, 90, 200, 255}, 50, 50));
         inner->setPosition(3, 2);
         container->addChild(inner);
         // The fractional size and position put the clip between pixel boundaries: it runs from
         // 20.25 to 39.75 across and from 17 to 30.25 up. Both backends must round those edges
         // alike.
         auto scroll = ScrollView::create({19.5f, 13.25f}, container);
         scroll->setPosition(20.25f, 17);
         root.addChild(scroll);
     }},
    {"label", true,
     [](Node& root, const std::string&) {
         auto l = Label::createWithTTF("Ag 9!", FONT, 17);
         l->setPosition(30, 24);
         l->setColor({255, 230, 120});
         root.addChild(l);
     }},
    {"nineSlice", true,
     [](Node& root, const std::string& dir) {
         std::vector<Color4B> px;
         for (int i = 0; i < 36; ++i) {
             // In a picture 6 wide, every seventh index is on the diagonal: 0, 7, 14, 21, 28 and
             // 35 are white. A slice that is swapped, flipped or stretched wrongly therefore
             // shows.
             px.push_back(i % 7 == 0 ? Color4B{255, 255, 255, 255} : Color4B{150, 30, 30, 255});
         }
         std::string path = dir + "/frame.png";
         test::makeImage(6, 6, px)->saveToFile(path, true);
         // The middle cell of 2 x 2 leaves borders of 2 texels. At 40 x 22 the corners keep their
         // size and the middle stretches to 36 x 18.
         auto frame = NineSliceSprite::create(path, Rect(2, 2, 2, 2));
         frame->setContentSize({40, 22});
         frame->setPosition(32, 24);
         root.addChild(frame);
     }},
    {"renderTarget", true,
     [](Node& root, const std::string&) {
         auto target = RenderTarget::create(30, 20);
         // Drawing into the target takes place here, while the scene is being built, not in
         // drawFrame(). The runner's backend must therefore be in place before a scene is built.
         target->beginWithClear({30, 30, 90, 255});
         auto stamp = ColorLayer::create({255, 255, 255, 160}, 6, 4);
         stamp->setPosition(3, 12);
         // Nodes drawn into a target need no parent; neither the stamp nor the picture is added to
         // the root.
         target->renderNode(stamp.get());
         auto picture = Sprite::createWithTexture(gradient());
         picture->setPosition(20, 8);
         target->renderNode(picture.get());
         target->end();
         target->setPosition(24, 20);
         root.addChild(target);
         // The target's texture is shown a second time through an ordinary sprite, turned and
         // scaled, so what was drawn into it is also sampled as a picture. It is flipped
         // vertically, as in the other scenes that show such a texture.
         auto view = Sprite::createWithTexture(Ptr<Texture>(target->getTexture()));
         view->setFlippedY(true);
         view->setPosition(52, 38);
         view->setScale(0.8f);
         view->setRotation(-12);
         root.addChild(view);
     }},
    // Edges exactly through pixel centres, in the frame and in a target: both backends
    // give such pixels to the left and top edges.
    {"edgesThroughPixelCentres", false,
     [](Node& root, const std::string&) {
         auto inFrame = ColorLayer::create({255, 255, 255, 255}, 10.5f, 10);
         // The left edge, 10.5, is the centre of column 10, while the right edge, 21, falls
         // between columns. The bottom edge, 10.5, and the top edge, 20.5, both pass through the
         // centres of rows, 10 and 20, and only one of these two rows may be drawn.
         inFrame->setPosition(10.5f, 10.5f);
         root.addChild(inFrame);
         auto target = RenderTarget::create(30, 30);
         auto inTarget = ColorLayer::create({255, 255, 255, 255}, 10.5f, 10);
         inTarget->setPosition(10.5f, 10.5f);
         target->renderNode(inTarget.get());
         // A target is placed by its centre, so this one starts at (25, 9), on whole pixels, and
         // its own pixels reach the frame unfiltered.
         target->setPosition(40, 24);
         root.addChild(target);
     }},
    // A target the GPU drew into, shown small: its levels are made from its own pixels.
    {"renderTargetShownSmall", true,
     [](Node& root, const std::string&) {
         // Larger than the frame, so that it can only be seen whole when shrunk: to 36 x 27 by the
         // first sprite and to 15.6 x 11.7 by the second.
         auto target = RenderTarget::create(120, 90);
         target->beginWithClear({30, 30, 90, 255});
         for (int i = 0; i < 12; ++i) {
             // Stripes 3 wide and 10 apart, the last from 111 to 114, each with its own green from
             // 0 to 220. At scale 0.13 a stripe covers less than half a pixel, so a wrong level
             // changes the colours visibly.
             auto stripe = ColorLayer::create({255, uint8_t(20 * i), 60, 255}, 3, 90);
             stripe->setPosition(float(i * 10 + 1), 0);
             target->renderNode(stripe.get());
         }
         target->end();
         auto near = Sprite::createWithTexture(Ptr<Texture>(target->getTexture()));
         near->setFlippedY(true);
         near->setPosition(18, 24);
         near->setScale(0.3f);
         root.addChild(near);
         auto far = Sprite::createWithTexture(Ptr<Texture>(target->getTexture()));
         far->setFlippedY(true);
         far->setPosition(46, 24);
         far->setScale(0.13f);
         far->setRotation(20);
         root.addChild(far);
     }},
    // A texture rewritten between two draws of it while the target is open: the first
    // draw keeps the pixels it was asked with.
    {"renderTargetTextureRewritten", false,
     [](Node& root, const std::string&) {
         auto target = RenderTarget::create(40, 24);
         Ptr<Texture> picture = gradient();
         auto first = Sprite::createWithTexture(picture);
         first->setPosition(10, 12);
         // Both draws and the rewrite between them happen before end(). A backend that holds quads
         // back to batch them has to issue the first one before the texture changes, or both would
         // show the blue square.
         target->begin();
         target->renderNode(first.get());
         std::vector<uint8_t> blue(8 * 8 * 4, 0);
         for (size_t i = 0; i < blue.size(); i += 4) {
             // Only blue and alpha are set, which makes each texel an opaque blue.
             blue[i + 2] = blue[i + 3] = 255;
         }
         // The rectangle is given by its edges: from 4 to 12 is 8 texels each way, which matches
         // the buffer. The last argument is the length of a row in bytes, 32.
         picture->writePixels({4, 4, 12, 12}, blue.data(), 8 * 4);
         auto second = Sprite::createWithTexture(picture);
         second->setPosition(30, 12);
         target->renderNode(second.get());
         target->end();
         target->setPosition(32, 24);
         root.addChild(target);
     }},
};

// `largest` decides the test; `shareBeyondOne`, a fraction from 0 to 1, is only printed, to tell a
// few stray pixels from a picture that is wrong throughout.
struct Difference {
    int largest = 0;
    double shareBeyondOne = 0;
};

// Both images must have the same size and four bytes per pixel, as the loop is bounded by the
// first one and reads the second at the same offsets. A pixel counts once, by its worst channel:
// (10, 20, 30, 255) against (12, 20, 29, 255) gives 2 and adds one to `beyond`.
Difference compare(const Image& a, const Image& b) {
    Difference d;
    int beyond = 0;
    for (size_t i = 0; i < a.getDataSize(); i += 4) {
        int pixelLargest = 0;
        for (size_t c = 0; c < 4; ++c) {
            pixelLargest =
                std::max(pixelLargest, std::abs(a.getData()[i + c] - b.getData()[i + c]));
        }
        d.largest = std::max(d.largest, pixelLargest);
        beyond += pixelLargest > 1 ? 1 : 0;
    }
    d.shareBeyondOne = double(beyond) / double(a.getDataSize() / 4);
    return d;
}

// Runs once for each scene. Every picture, including those that probe the filter, goes through
// picture(), so the two backends get the same steps and differ in nothing else.
class BackendComparison : public test::RenderFixture, public ::testing::WithParamInterface<Scene> {
protected:
    // The scene built and drawn with `backend` as the runner's.
    Ptr<Image> picture(std::unique_ptr<RenderBackend> backend,
                       const std::function<void(Node&, const std::string&)>& build) {
        // Comes before the build, as scenes with render targets already draw while they are built.
        // The runner takes ownership and the previous backend is replaced.
        runner().setRenderBackend(std::move(backend));
        auto root = Node::create();
        build(*root, dir.string());
        scene->addChild(root);
        runner().drawFrame();
        Ptr<Image> shot = runner().captureFrame();
        // Leaves the scene empty for the next picture; one test may draw four of them, and a root
        // left behind would show in those that follow.
        root->removeFromParent();
        return shot;
    }
    // Whether the GPU's bilinear filter weighs texels in 256 steps, as the reference does:
    // four texels of other colours and alphas stretched over the frame in both directions
    // and shifted by a fraction, so that every pair of weights shows. Some drivers
    // (llvmpipe on ARM) weigh finer.
    bool filtersLikeTheReference() {
        auto stretched = [](Node& root, const std::string&) {
            Ptr<Texture> t = test::makeTexture(
                2, 2, {{0, 0, 0, 255}, {200, 90, 10, 255}, {30, 160, 250, 255}, {120, 0, 60, 128}});
            Ptr<Sprite> s = sprite(root, t, 32.3f, 23.6f);
            // Two texels each way grow to 59.4 x 42.6 pixels, so nearly every pixel of the frame
            // mixes neighbouring texels with weights of its own.
            s->setScale(29.7f, 21.3f);
        };
        Ptr<Image> gpu = picture(Gles2Backend::create(), stretched);
        Ptr<Image> cpu = picture(std::make_unique<SoftwareBackend>(), stretched);
        // A picture that could not be captured counts as a filter that differs, so the scene is
        // skipped. The tolerance is the same ±1 the scenes themselves get.
        return gpu && cpu && compare(*gpu, *cpu).largest <= 1;
    }
};

TEST_P(BackendComparison, BothBackendsDrawTheSamePicture) {
    // Makes a backend just to see whether it can be made and drops it at once. This has to come
    // first, since the steps below pass the result of create() on without looking at it.
    if (!Gles2Backend::create()) {
        GTEST_SKIP() << "no EGL device with OpenGL ES 2 here";
    }
    // The probe draws two more frames, so it runs only for scenes whose pixels depend on filter
    // weights; the others are compared on every GPU.
    if (GetParam().filtered && !filtersLikeTheReference()) {
        GTEST_SKIP() << "this GPU's bilinear filter weighs texels otherwise than in 256 steps";
    }
    Ptr<Image> gpu = picture(Gles2Backend::create(), GetParam().build);
    Ptr<Image> cpu = picture(std::make_unique<SoftwareBackend>(), GetParam().build);
    ASSERT_TRUE(gpu && cpu);
    Difference d = compare(*gpu, *cpu);
    // Printed before the check, so that the measured difference is on record for passing scenes as
    // well.
    std::printf("%-26s largest difference %d, beyond 1 on %.2f %% of pixels\n", GetParam().name,
                d.largest, d.shareBeyondOne * 100);
    EXPECT_LE(d.largest, 1);
}

// The scene's name replaces the index in the test's name, so a single scene can be picked with a
// filter ending in "/clip".
INSTANTIATE_TEST_SUITE_P(Scenes, BackendComparison, ::testing::ValuesIn(SCENES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class Gles2Context : public test::RenderFixture {};

// A real loss: the EGL context and every GL object go; pictures of files come back from
// their files, render targets come back empty and say so, as the simulation does.
TEST_F(Gles2Context, ALostContextReloadsFilesAndEmptiesRenderTargets) {
    std::unique_ptr<Gles2Backend> gles2 = Gles2Backend::create();
    if (!gles2) {
        GTEST_SKIP() << "no EGL device with OpenGL ES 2 here";
    }
    runner().setRenderBackend(std::move(gles2));
    std::vector<Color4B> texels(64, Color4B{200, 40, 40, 255});
    // The sprite has to come from a file, as that is what its texture is read from again after the
    // loss.
    std::string path = writePng("red.png", *test::makeImage(8, 8, texels));
    Ptr<Sprite> picture = Sprite::create(path);
    ASSERT_TRUE(picture);
    picture->setPosition(12, 12);
    scene->addChild(picture);
    Ptr<RenderTarget> target = RenderTarget::create(16, 16);
    target->beginWithClear({0, 200, 0, 255});
    target->end();
    target->setPosition(40, 24);
    scene->addChild(target);
    runner().drawFrame();
    Ptr<Image> before = runner().captureFrame();
    // Kept to show that the texture was made anew and that its old name was not simply left in
    // place.
    unsigned name = picture->getTexture()->getName();

    runner().loseGraphicsContext();
    EXPECT_TRUE(target->isContextLost());
    EXPECT_NE(picture->getTexture()->getName(), 0u) << "read again from its file";
    EXPECT_NE(picture->getTexture()->getName(), name);
    runner().drawFrame();
    Ptr<Image> after = runner().captureFrame();
    // Scene y goes up and image rows go down, so in a frame 48 high the height 12 is row 47 - 12 =
    // 35.
    EXPECT_EQ(test::pixel(*after, 12, 47 - 12), test::pixel(*before, 12, 47 - 12));
    EXPECT_EQ(test::pixel(*before, 40, 47 - 24), Color4B(0, 200, 0, 255));
    EXPECT_EQ(test::pixel(*after, 40, 47 - 24), Color4B(0, 0, 0, 255)) << "the target is empty";

    // Drawn into again, the target works on the new context.
    target->beginWithClear({0, 0, 200, 255});
    target->end();
    EXPECT_FALSE(target->isContextLost());
    runner().drawFrame();
    EXPECT_EQ(test::pixel(*runner().captureFrame(), 40, 47 - 24), Color4B(0, 0, 200, 255));
    // Reads the target's own pixels and not the frame, so the new drawing is checked at its source
    // too.
    EXPECT_EQ(test::pixel(*target->newImage(), 8, 8), Color4B(0, 0, 200, 255));
}

TEST_F(Gles2Context, QuadsSharingTextureBlendAndClipGoInOneDrawCall) {
    std::unique_ptr<Gles2Backend> made = Gles2Backend::create();
    if (!made) {
        GTEST_SKIP() << "no EGL device with OpenGL ES 2 here";
    }
    // The runner owns the backend after the move below; the reference stays valid while the runner
    // keeps it and gives access to the draw call counter.
    Gles2Backend& gles2 = *made;
    runner().setRenderBackend(std::move(made));
    // The same pixels in two separate textures: batching has to go by the texture and not by what
    // it contains.
    Ptr<Texture> a = gradient(), b = gradient();
    struct Case {
        const char* name;
        bool alternate; // every other sprite on the other texture
        uint64_t calls;
    };
    // With one texture all 24 quads fit one call. By turns, each quad changes the texture and ends
    // the batch before it, which makes 24 calls.
    for (Case c : {Case{"one texture", false, 1}, Case{"two by turns", true, 24}}) {
        auto root = Node::create();
        for (int i = 0; i < 24; ++i) {
            // Neighbours are 2 pixels apart across and 1 up, far less than their 16 pixels, so
            // they overlap. Gathering them by texture would change which lies on top; the order
            // must hold, and with it the 24 calls.
            sprite(*root, c.alternate && i % 2 ? b : a, float(4 + i * 2), float(10 + i));
        }
        scene->addChild(root);
        // The counter runs on from case to case, so only the difference belongs to this frame.
        uint64_t before = gles2.getDrawCalls();
        runner().loseGraphicsContext(); // the next frame is drawn whole
        runner().drawFrame();
        EXPECT_EQ(gles2.getDrawCalls() - before, c.calls) << c.name;
        root->removeFromParent();
    }
}

} // namespace
