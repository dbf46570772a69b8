/*
 * Labels are judged here mostly by the quads they emit: a recording renderer keeps them, and small
 * helpers turn the list into a bounding box, a count or an equality check. Layout is then compared
 * with the label's own measured size and line height, so few expected values are tied to the font.
 * Two tests compare real pixels instead, one through captured frames and one through a render
 * target. Glyph images come from a shared atlas, which is why quads of different labels, or of one
 * label at different times, can be compared by texture and source rectangle.
 */
#include "engine/scene/Label.h"

#include "engine/core/Utf8.h"
#include "engine/render/DrawContext.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/PixelCompare.h"

#include <algorithm>
#include <tuple>

using namespace engine;

namespace {

// An absolute path: the tests need DejaVu Sans installed there, and the line spacing and kerning
// checks depend on this face.
const std::string FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// 24 code points, 19 of them visible, but 29 bytes, since the five accented letters take two bytes
// each in UTF-8. Counting bytes as characters would show in the number of quads.
const std::string FRENCH = "Élève à l'école, ça va ?";

// Drops the transform along with solid rectangles and clips, so the recorded quads stay in the
// label's own space even when the label is drawn through visit() with a position.
struct RecordingRenderer : Renderer {
    std::vector<TexturedQuad> quads;
    void drawSolidRect(const Affine&, const Rect&, Color4B, BlendFunc) override {}
    void drawTexturedQuad(const Affine&, const TexturedQuad& quad) override {
        quads.push_back(quad);
    }
    void pushClip(const Affine&, const Rect&) override {}
    void popClip() override {}
};

// The quads of a label in its own space, as its parent would have it draw them onto a
// surface of that density.
std::vector<TexturedQuad> quadsOf(Label& label, float pixelsPerPoint = 1) {
    RecordingRenderer renderer;
    DrawContext ctx;
    // draw() is called directly, without visit(), so the label's own colour and opacity have to be
    // put into the context by hand.
    ctx.color = label.getColor();
    ctx.opacity = label.getOpacity();
    ctx.pixelsPerPoint = pixelsPerPoint;
    label.draw(renderer, ctx);
    return renderer.quads;
}

// Passing both end iterators makes lists of different length unequal. Textures are compared by
// identity, so equal pixels on another atlas page count as a different drawing; the blend function
// is not compared.
bool sameDrawing(const std::vector<TexturedQuad>& a, const std::vector<TexturedQuad>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.texture == y.texture && x.source == y.source && x.dest == y.dest &&
               x.color == y.color;
    });
}

// Steps over four-byte pixels and looks at the first channel alone, so it suits light text on a
// black frame.
int litPixels(const Image& frame) {
    int n = 0;
    for (size_t i = 0; i < frame.getDataSize(); i += 4) {
        n += frame.getData()[i] > 0;
    }
    return n;
}

// Joins the quads' rectangles without looking at pixels, so any margin around a glyph counts as
// ink. The callers' tolerances of a point or more leave room for that.
Rect inkBounds(const std::vector<TexturedQuad>& quads) {
    Rect bounds;
    for (const auto& q : quads) {
        bounds = bounds.unionWithRect(q.dest);
    }
    return bounds;
}

// Spaces and control characters such as line breaks fall at or below U+0020 and get no quad, so
// this is the number of quads to expect: "Ça va ?" gives 5.
size_t visibleCodePoints(const std::string& text) {
    std::u32string cps = decodeUtf8(text);
    return size_t(std::count_if(cps.begin(), cps.end(), [](char32_t c) { return c > U' '; }));
}

// Zero dimensions set no box: the text is not wrapped and the content size is the measured text. A
// zero height alone, as in {250, 0}, fixes the width and lets the height follow the lines.
Ptr<Label> label(const std::string& text, float size = 30, Size dimensions = {},
                 TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP) {
    return Label::createWithTTF(text, FONT, size, dimensions, h, v);
}

class Labels : public test::EngineFixture {};

} // namespace

TEST_F(Labels, MeasureFrenchTextWithOneGlyphPerAccentedLetter) {
    Ptr<Label> l = label(FRENCH);
    ASSERT_TRUE(l);
    EXPECT_EQ(std::string(l->typeName()), "Label");
    EXPECT_EQ(l->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(l->getContentSize().height, l->getLineHeight());
    // 30 * 2384 / 2048 is about 34.92, and the tolerance is too tight for a line height rounded to
    // 35.
    EXPECT_NEAR(l->getLineHeight(), 30 * 2384 / 2048.0, 1e-3); // DejaVu Sans line spacing
    auto quads = quadsOf(*l);
    EXPECT_EQ(quads.size(), visibleCodePoints(FRENCH));
    // The measured width ends where the ink of the last glyph ends.
    EXPECT_NEAR(inkBounds(quads).maxX(), l->getContentSize().width, 3);

    // Accents are drawn: É reaches above E, ç below c.
    Rect capital = inkBounds(quadsOf(*label("E"))), accented = inkBounds(quadsOf(*label("É")));
    // The y axis points up, so an accent on top raises maxY and a cedilla lowers minY.
    EXPECT_GT(accented.maxY(), capital.maxY() + 3);
    Rect plain = inkBounds(quadsOf(*label("c"))), cedilla = inkBounds(quadsOf(*label("ç")));
    EXPECT_LT(cedilla.minY(), plain.minY() - 3);
}

TEST_F(Labels, KernPairsTheFontKerns) {
    float a = label("A")->getContentSize().width, v = label("V")->getContentSize().width;
    // Must be narrower by more than a whole point, so a tiny rounding difference is not taken for
    // kerning.
    EXPECT_LT(label("AV")->getContentSize().width, a + v - 1);
}

TEST_F(Labels, MeasureInPointsAndRasteriseAtTheDensityTheyAreDrawnAt) {
    Ptr<Label> l = label(FRENCH);
    Size points = l->getContentSize();
    auto at1x = quadsOf(*l);

    auto at2x = quadsOf(*l, 2); // the label notices the new density when it draws
    EXPECT_EQ(l->getContentSize(), points);
    ASSERT_EQ(at2x.size(), at1x.size());
    // Sources are measured in texture pixels and destinations in points: a glyph 20 pixels high
    // should come from about 40 at double density and still cover about 20 points. The slack is
    // for glyph images that span whole pixels.
    for (size_t i = 0; i < at1x.size(); ++i) {
        // Twice the pixels over (nearly) the same points.
        EXPECT_NEAR(at2x[i].source.size.height, 2 * at1x[i].source.size.height, 3);
        EXPECT_NEAR(at2x[i].dest.size.height, at1x[i].dest.size.height, 1.5);
        EXPECT_NEAR(at2x[i].dest.midX(), at1x[i].dest.midX(), 1);
    }
    // Equality here includes texture and source, so going back to the first density must find the
    // very same glyph images in the atlas, not fresh copies elsewhere.
    EXPECT_TRUE(sameDrawing(quadsOf(*l), at1x)) << "and back";
}

TEST_F(Labels, RasteriseAtTheScreenDensityInTheFrame) {
    // 30 points at two pixels a point show exactly the pixels of 60 points at one.
    auto frameShowing = [&](float designWidth, float fontSize) {
        runner().setDesignResolutionSize(designWidth, designWidth * 3 / 4);
        runner().setFrameSize({2048, 1536});
        // Takes away the label of the previous call, so that each capture shows one text.
        scene->removeAllChildren();
        Ptr<Node> parent = Node::create();
        // Scales with the design width so that both frames put the text on the same pixel: 1024 /
        // 20 is 51.2 points, or 102.4 pixels at two a point, and 2048 / 20 is 102.4 points at one.
        parent->setPosition(designWidth / 20, designWidth / 10);
        Ptr<Label> l = label(FRENCH, fontSize);
        l->setAnchorPoint({0, 0});
        parent->addChild(l);
        scene->addChild(parent);
        runner().drawFrame();
        return runner().captureFrame();
    };
    Ptr<Image> twoPerPoint = frameShowing(1024, 30);
    Ptr<Image> onePerPoint = frameShowing(2048, 60);
    ASSERT_TRUE(twoPerPoint && onePerPoint);
    // Two blank frames would also be equal, so the text must be seen to be there first.
    EXPECT_GT(litPixels(*twoPerPoint), 1000);
    EXPECT_TRUE(test::samePixels(*twoPerPoint, *onePerPoint));
}

// A picture of its own (the share image, the replay's film) shows its text as crisp, and
// the same, whatever the screen it was made on.
TEST_F(Labels, RasteriseAtOnePixelAPointInARenderTargetWhateverTheScreen) {
    auto targetShowing = [](Label& l) {
        Ptr<RenderTarget> target = RenderTarget::create(400, 60);
        target->renderNode(&l);
        return target->newImage();
    };
    Ptr<Label> l = label(FRENCH, 24);
    l->setAnchorPoint({0, 0});
    l->setPosition(5, 10);
    Ptr<Image> screenAt1x = targetShowing(*l);

    runner().setFrameSize({2048, 1536});
    RecordingRenderer frame;
    // Leaves the label laid out for the screen's density. Without this visit the second target
    // would find the label just as the first one left it, and the comparison would prove nothing.
    l->visit(frame, runner().getFrameDrawContext()); // laid out for the screen meanwhile
    Ptr<Image> screenAt2x = targetShowing(*l);
    ASSERT_TRUE(screenAt1x && screenAt2x);
    EXPECT_GT(test::inkPixels(*screenAt1x), 500);
    EXPECT_TRUE(test::samePixels(*screenAt2x, *screenAt1x));
}

TEST_F(Labels, WrapAtSpacesWithinTheWidth) {
    const std::string text = "Le petit chat boit du lait chaud dans la cuisine de sa grand-mère.";
    Ptr<Label> wide = label(text);
    Ptr<Label> wrapped = label(text, 30, {250, 0});
    EXPECT_GT(wide->getContentSize().width, 250);
    EXPECT_GE(wrapped->getStringNumLines(), 3);
    // A wrapped label reports the width it was given, not that of its longest line, and a height
    // of whole lines.
    EXPECT_EQ(wrapped->getContentSize(),
              Size(250, float(wrapped->getStringNumLines()) * wrapped->getLineHeight()));
    auto quads = quadsOf(*wrapped);
    EXPECT_EQ(quads.size(), visibleCodePoints(text));
    Rect ink = inkBounds(quads);
    EXPECT_GE(ink.minX(), -1.5);
    EXPECT_LE(ink.maxX(), 251.5);
    EXPECT_GE(ink.minY(), -1.5);
}

TEST_F(Labels, WrapOnlyWhenTheTextDoesNotFit) {
    float width = label("aaa bbb")->getContentSize().width;
    // The limit is inclusive: a width equal to the measured text still holds it on one line, and
    // one point less breaks it.
    EXPECT_EQ(label("aaa bbb", 30, {width, 0})->getStringNumLines(), 1);
    Ptr<Label> two = label("aaa bbb", 30, {width - 1, 0});
    EXPECT_EQ(two->getStringNumLines(), 2);
    // The space at the break is dropped: the second line starts at the left edge.
    auto quads = quadsOf(*two);
    // Quads come in reading order with none for the space, so index 3 is the first "b". The
    // letters "a" and "b" both stand on the baseline, which lets their bottoms measure the
    // distance between lines.
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_NEAR(quads[3].dest.minX(), quads[0].dest.minX(), 1.5);
    EXPECT_NEAR(quads[0].dest.minY() - quads[3].dest.minY(), two->getLineHeight(), 1.5);
}

TEST_F(Labels, KeepFrenchPunctuationWithItsWord) {
    // Room for "Ça va" but not for the question mark. Breaking at the last space that fits would
    // leave "?" alone on the second line; the label breaks one space earlier and gives "Ça" and
    // "va ?".
    float width = label("Ça va")->getContentSize().width + 1;
    Ptr<Label> l = label("Ça va ?", 30, {width, 0});
    EXPECT_EQ(l->getStringNumLines(), 2);
    auto quads = quadsOf(*l); // Ç a v a ?
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_LT(quads[2].dest.minY(), quads[1].dest.minY() - l->getLineHeight() / 2);
    EXPECT_NEAR(quads[2].dest.minX(), quads[0].dest.minX(), 2);
}

TEST_F(Labels, BreakAWordLongerThanTheWidth) {
    const std::string word = "Anticonstitutionnellement";
    Ptr<Label> l = label(word, 30, {80, 0});
    EXPECT_GE(l->getStringNumLines(), 4);
    auto quads = quadsOf(*l);
    // The word is plain ASCII, so its 25 bytes are 25 letters: breaking inside it neither loses a
    // letter nor adds a hyphen.
    EXPECT_EQ(quads.size(), word.size());
    EXPECT_LE(inkBounds(quads).maxX(), 81.5);
}

TEST_F(Labels, CountExplicitLineBreaks) {
    // A line break opens a new line even when nothing follows, so "a\n" and "\n" both count 2,
    // while empty text has no line at all. "\r\n" is a single break.
    const std::pair<std::string, int> cases[] = {
        {"", 0}, {"a", 1}, {"a\nb", 2}, {"a\n\nb", 3}, {"a\n", 2}, {"a\r\nb", 2}, {"\n", 2}};
    for (const auto& [text, lines] : cases) {
        Ptr<Label> l = label(text);
        EXPECT_EQ(l->getStringNumLines(), lines) << text;
        EXPECT_FLOAT_EQ(l->getContentSize().height, float(lines) * l->getLineHeight()) << text;
    }
    EXPECT_EQ(label("")->getContentSize(), Size(0, 0));
}

TEST_F(Labels, AlignInTheirDimensions) {
    const Size box(300, 120);
    Ptr<Label> unboxed = label("Oui");
    const Size text = unboxed->getContentSize();
    const Rect reference = inkBounds(quadsOf(*unboxed)); // left and top
    const std::pair<TextHAlignment, float> hs[] = {{TextHAlignment::LEFT, 0},
                                                   {TextHAlignment::CENTER, (300 - text.width) / 2},
                                                   {TextHAlignment::RIGHT, 300 - text.width}};
    // Offsets of the text's bottom edge with y pointing up, so TOP has the largest. One line is
    // about 34.92 high, which gives about 85.08 for TOP and 42.54 for CENTER.
    const std::pair<TextVAlignment, float> vs[] = {
        {TextVAlignment::TOP, 120 - text.height},
        {TextVAlignment::CENTER, (120 - text.height) / 2},
        {TextVAlignment::BOTTOM, 0}};
    for (const auto& [h, dx] : hs) {
        for (const auto& [v, dy] : vs) {
            Ptr<Label> l = label("Oui", 30, box, h, v);
            EXPECT_EQ(l->getContentSize(), box);
            Rect ink = inkBounds(quadsOf(*l));
            // Alignment should only shift the ink of the unboxed label by (dx, dy); the tolerance
            // of just over a point leaves room for snapping to whole pixels.
            EXPECT_NEAR(ink.minX(), reference.minX() + dx, 1.01) << int(h) << "," << int(v);
            EXPECT_NEAR(ink.minY(), reference.minY() + dy, 1.01) << int(h) << "," << int(v);
        }
    }

    // Each line is aligned on its own.
    Ptr<Label> lines = label("a\nune ligne longue", 30, box, TextHAlignment::CENTER);
    // The first line is the single letter "a", so the front quad is that line and all the others
    // belong to the second.
    auto quads = quadsOf(*lines);
    EXPECT_NEAR(quads.front().dest.midX(), 150, 2);
    EXPECT_NEAR(inkBounds({quads.begin() + 1, quads.end()}).midX(), 150, 2);

    // Changing the alignment later moves the text the same way.
    unboxed->setDimensions(box);
    unboxed->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    EXPECT_NEAR(inkBounds(quadsOf(*unboxed)).maxX(), reference.maxX() + 300 - text.width, 1.01);
}

TEST_F(Labels, DrawInTheNodeColourAndOpacity) {
    Ptr<Label> l = label("Oui");
    l->setColor({200, 100, 50});
    l->setOpacity(128);
    RecordingRenderer renderer;
    l->visit(renderer, DrawContext{});
    ASSERT_EQ(renderer.quads.size(), 3u);
    for (const auto& q : renderer.quads) {
        // The quad carries the colour as set, not multiplied by its alpha, although the blend
        // function is the premultiplied one: red stays 200 and does not become about 100.
        EXPECT_EQ(q.color, Color4B(200, 100, 50, 128));
        EXPECT_EQ(q.blend, BlendFunc::premultipliedOver());
        ASSERT_NE(q.texture, nullptr);
        EXPECT_NE(q.texture->getName(), 0u);
    }

    // Back to full opacity, so the 102 seen below can come only from the alpha of the text colour.
    l->setOpacity(255);
    l->setTextColor({10, 20, 30, 102});
    EXPECT_EQ(l->getColor(), Color3B({10, 20, 30}));
    EXPECT_EQ(l->getTextColor(), Color4B(10, 20, 30, 102));
    renderer.quads.clear();
    l->visit(renderer, DrawContext{});
    EXPECT_EQ(renderer.quads.front().color, Color4B(10, 20, 30, 102));
}

TEST_F(Labels, DrawWhatTheirSettersChange) {
    Ptr<Label> l = label("un");
    // The changes build on one another and their order matters: alignment can move the text only
    // once the earlier step has given it a box with room to spare.
    const std::function<void()> changes[] = {
        [&] { l->setString("deux"); },
        [&] {
            l->setDimensions({200, 100});
        },
        [&] { l->setAlignment(TextHAlignment::CENTER); },
        [&] { l->setVerticalAlignment(TextVAlignment::BOTTOM); },
        [&] {
            l->setTextColor({1, 2, 3, 4});
        },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        auto before = quadsOf(*l);
        changes[i]();
        EXPECT_FALSE(sameDrawing(quadsOf(*l), before)) << "change " << i;
    }
    float width = l->getContentSize().width;
    auto before = quadsOf(*l);
    // Setting the values the label already has must leave its drawing as it was.
    l->setString("deux");
    l->setDimensions({200, 100});
    EXPECT_TRUE(sameDrawing(quadsOf(*l), before));
    l->setDimensions({0, 0});
    EXPECT_LT(l->getContentSize().width, width); // back to the measured text
}

TEST_F(Labels, ShowIllFormedUtf8AsReplacementCharacters) {
    // These three bytes are the well-formed encoding of U+FFFD, which gives the glyph to compare
    // with.
    auto replacement = quadsOf(*label("\xEF\xBF\xBD"));
    ASSERT_EQ(replacement.size(), 1u);
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that "(" cannot continue.
    // Each bad byte gives one replacement, and the "(" after it is kept.
    auto quads = quadsOf(*label("a\xFF\xC3(b"));
    ASSERT_EQ(quads.size(), 5u); // a, U+FFFD, U+FFFD, (, b
    for (int i : {1, 2}) {
        EXPECT_EQ(quads[i].source.size, replacement[0].source.size);
    }
}

TEST_F(Labels, ShowAtMostAScreenOfCharacters) {
    // "é" is two bytes: the cut never falls inside a character.
    std::string huge;
    // Each copy is 8 bytes and 6 characters, so the loop ends with 131072 copies, or 786432
    // characters, far over the limit.
    while (huge.size() < (1 << 20)) {
        huge += "Élève ";
    }
    test::LogCapture log;
    Ptr<Label> label = Label::createWithTTF(huge, FONT, 12, Size(600, 0));
    ASSERT_TRUE(label);
    // The limit counts code points, not bytes: 4096 is 682 whole copies plus "Élèv", which comes
    // to 5462 bytes.
    EXPECT_EQ(decodeUtf8(label->getString()).size(), Label::MAX_LENGTH);
    EXPECT_TRUE(huge.starts_with(label->getString()));
    EXPECT_EQ(quadsOf(*label).size(), visibleCodePoints(label->getString()));
    EXPECT_TRUE(log.contains("is cut to its first 4096 characters"));

    std::string exact(Label::MAX_LENGTH, 'a');
    // Text of exactly the limit is kept whole; one character more is dropped from the end.
    label->setString(exact);
    EXPECT_EQ(label->getString(), exact);
    label->setString(exact + "b");
    EXPECT_EQ(label->getString(), exact);
}

TEST_F(Labels, ShareGlyphsThroughTheAtlas) {
    Ptr<Label> first = label("papa");
    auto a = quadsOf(*first);
    // Read after the first label has been drawn, when its glyphs are already in the atlas, so that
    // drawing "pap" should need no further page.
    size_t pages = GlyphAtlas::getInstance().getPageCount();
    Ptr<Label> second = label("pap");
    auto b = quadsOf(*second);
    EXPECT_EQ(GlyphAtlas::getInstance().getPageCount(), pages);
    EXPECT_EQ(a[0].texture, b[0].texture);
    EXPECT_EQ(a[0].source, b[0].source);
    EXPECT_EQ(a[0].source, a[2].source); // both p
    EXPECT_NE(a[0].source, a[1].source);
    // Glyph images belong to one font size: the same letter at 31 points has its own place in the
    // atlas.
    EXPECT_NE(quadsOf(*label("p", 31))[0].source, a[0].source); // another size
}

TEST_F(Labels, RenderGlyphsAgainAfterTheGraphicsContextIsLost) {
    Ptr<Label> l = label("Tabrio");
    // Drawn once before the loss, so that the atlas already holds these glyphs and has to bring
    // them back.
    quadsOf(*l);
    Texture::forEachLive([](Texture& t) { t.loseContext(); });
    auto quads = quadsOf(*l);
    ASSERT_EQ(quads.size(), 6u);
    for (const auto& q : quads) {
        EXPECT_NE(q.texture->getName(), 0u);
        ASSERT_NE(q.texture->getData(), nullptr);
    }
    // Some ink reached the new page.
    const Texture& page = *quads[0].texture;
    const Rect& s = quads[0].source;
    int ink = 0;
    for (int y = int(s.minY()); y < int(s.maxY()); ++y) {
        for (int x = int(s.minX()); x < int(s.maxX()); ++x) {
            // Adds up the alpha bytes, the fourth of each pixel, inside the rectangle of the "T".
            // A page that was created again but left empty would sum to 0.
            ink += page.row(y)[x * 4 + 3];
        }
    }
    EXPECT_GT(ink, 0);
}

TEST_F(Labels, NeedAReadableFont) {
    test::LogCapture log;
    EXPECT_FALSE(Label::createWithTTF("x", "fonts/None.ttf", 20));
    EXPECT_TRUE(log.contains("FontFace: cannot find font fonts/None.ttf"));
    // A file that can be found but is no font, which takes the second way to fail; the third is a
    // size of zero with a good font. Each one yields a null label and its own log message.
    EXPECT_FALSE(Label::createWithTTF("x", "/etc/hostname", 20));
    EXPECT_TRUE(log.contains("FontFace: /etc/hostname is not a font FreeType can read"));
    EXPECT_FALSE(Label::createWithTTF("x", FONT, 0));
    EXPECT_TRUE(log.contains("Label: invalid font size 0"));
}
