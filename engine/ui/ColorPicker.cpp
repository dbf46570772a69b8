/*
 * Lets the user pick a colour by hue on a ring and by saturation and brightness in a square inside
 * it. The state is three numbers, hue_, saturation_ and brightness_; getPickedColor derives the
 * bytes from them and setPickedColor works them out from bytes. A touch is assigned to a part when
 * it begins, and pick then turns each point into new numbers and notifies if the colour changed.
 * The ring, fades and marker are textures generated here, and draw layers them so that the square
 * shows what getPickedColor returns.
 */
#include "engine/ui/ColorPicker.h"

#include "engine/core/Notify.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Ring width and square size as fractions of the radius; the square stays inside the
// ring's hole (a half side below 1/sqrt(2) of the inner radius).
constexpr float INNER_RADIUS = 0.78f;
// With a radius of 100 the hole's radius is 78 and the half side about 51.5, which puts the
// square's corners about 72.8 from the centre, clear of the ring.
constexpr float SQUARE_HALF_SIDE = 0.66f * INNER_RADIUS;
// Texture pixels per point: sharp at the scale the chalk overlay shows it.
constexpr int DENSITY = 3;
constexpr int FADE_STEPS = 256;
// A touch this close to the square (points) still picks from it.
constexpr float SQUARE_SLACK = 6;
constexpr float MARKER_RADIUS = 7;

struct Rgb {
    double r, g, b;
};

// Full-saturation, full-brightness colour of a hue in degrees.
Rgb hueColor(double h) {
    // Splits the circle into six sectors of 60 degrees, in each of which one channel ramps. Hue
    // 210 gives x 3.5, so sector 3 with f 0.5: no red, half green, full blue. fmod keeps the sign,
    // so -30 gives -0.5 and is shifted to 5.5.
    double x = std::fmod(h, 360.0) / 60.0;
    if (x < 0) {
        x += 6;
    }
    // Adding 6 to a tiny negative x can round to exactly 6; the remainder turns that back into
    // sector 0, red.
    int sector = static_cast<int>(x) % 6;
    double f = x - std::floor(x);
    switch (sector) {
    case 0:
        return {1, f, 0};
    case 1:
        return {1 - f, 1, 0};
    case 2:
        return {0, 1, f};
    case 3:
        return {0, 1 - f, 1};
    case 4:
        return {f, 0, 1};
    default:
        return {1, 0, 1 - f};
    }
}

uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Pictures are drawn into an image (rows top-down) with y counted from the bottom, as the
// texture made from it keeps its rows.
void putPixel(Image& image, int x, int y, Rgb c, double alpha) {
    // Flips y to a top-down row: in an image 4 high, y 0 is row 3. Each pixel takes four bytes,
    // with the colour already multiplied by alpha.
    uint8_t* p = image.row(image.getHeight() - 1 - y) + x * 4;
    p[0] = toByte(c.r * alpha);
    p[1] = toByte(c.g * alpha);
    p[2] = toByte(c.b * alpha);
    p[3] = toByte(alpha);
}

Ptr<Texture> textureOf(const Ptr<Image>& image, Size points) {
    Ptr<Texture> t = image ? Texture::createWithImage(*image) : nullptr;
    if (t) {
        t->setContentSize(points);
    }
    return t;
}

} // namespace

Ptr<ColorPicker> ColorPicker::create(float diameter) {
    return makeInitialized<ColorPicker>(diameter);
}

bool ColorPicker::init(float diameter) {
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // diameters.
    if (!Widget::init() || !(diameter > 0)) {
        return false;
    }
    setContentSize({diameter, diameter});
    setTouchEnabled(true);
    buildTextures();
    return ring_ && whiteFade_ && blackFade_ && marker_;
}

void ColorPicker::buildTextures() {
    float d = getContentSize().width;
    int px = static_cast<int>(std::ceil(d * DENSITY));
    Ptr<Image> ring = Image::create(px, px);
    if (ring) {
        double outer = px / 2.0, inner = outer * INNER_RADIUS;
        for (int y = 0; y < px; ++y) {
            for (int x = 0; x < px; ++x) {
                // Distances are measured from pixel centres, hence the half, which keeps the ring
                // symmetric about the middle of the image.
                double dx = x + 0.5 - outer, dy = y + 0.5 - outer;
                double r = std::sqrt(dx * dx + dy * dy);
                // One pixel of soft edge on both sides of the ring.
                double cover = std::clamp(outer - r, 0.0, 1.0) * std::clamp(r - inner, 0.0, 1.0);
                double h = std::atan2(dy, dx) * 180 / std::numbers::pi;
                // atan2 gives -180 to 180, so the lower half of the ring is shifted up to run from
                // 180 to 360.
                putPixel(*ring, x, y, hueColor(h < 0 ? h + 360 : h), cover);
            }
        }
    }
    ring_ = textureOf(ring, {d, d});
    // Saturation fades white out left to right; brightness fades black out bottom to top.
    Ptr<Image> whiteFade = Image::create(FADE_STEPS, 1);
    // Each fade varies along one axis only, so one pixel across is enough; draw stretches both
    // over the square.
    Ptr<Image> blackFade = Image::create(1, FADE_STEPS);
    if (whiteFade && blackFade) {
        for (int i = 0; i < FADE_STEPS; ++i) {
            // Sampled at the middle of each step: alpha runs from about 0.998 at i 0 down to about
            // 0.002 at i 255.
            double a = 1.0 - (i + 0.5) / FADE_STEPS;
            putPixel(*whiteFade, i, 0, {1, 1, 1}, a);
            putPixel(*blackFade, 0, i, {0, 0, 0}, a);
        }
    }
    whiteFade_ = textureOf(whiteFade, {1, 1});
    blackFade_ = textureOf(blackFade, {1, 1});
    // A white circle with a dark rim: visible on every colour.
    int mp = static_cast<int>(MARKER_RADIUS * 2 * DENSITY);
    Ptr<Image> marker = Image::create(mp, mp);
    if (marker) {
        double c = mp / 2.0;
        for (int y = 0; y < mp; ++y) {
            for (int x = 0; x < mp; ++x) {
                double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
                // The marker is 42 pixels wide, so c is 21 and the circle covers radii 12 to 21
                // with soft edges. Radii 15 to 18 are white, and the dark rim lies on both sides
                // of them.
                double outer =
                    std::clamp(c - r, 0.0, 1.0) * std::clamp(r - (c - DENSITY * 3), 0.0, 1.0);
                bool rim = r > c - DENSITY || r < c - DENSITY * 2;
                putPixel(*marker, x, y, rim ? Rgb{0.1, 0.1, 0.1} : Rgb{1, 1, 1}, outer);
            }
        }
    }
    marker_ = textureOf(marker, {MARKER_RADIUS * 2, MARKER_RADIUS * 2});
}

float ColorPicker::getRingInnerRadius() const {
    return getRingOuterRadius() * INNER_RADIUS;
}

Rect ColorPicker::getSquareRect() const {
    float c = getContentSize().width / 2;
    float half = c * SQUARE_HALF_SIDE;
    return {c - half, c - half, half * 2, half * 2};
}

void ColorPicker::setPickedColor(Color3B color) {
    int mx = std::max({color.r, color.g, color.b});
    int mn = std::min({color.r, color.g, color.b});
    brightness_ = mx / 255.0;
    if (mx == 0) {
        // Black: hue and saturation stay as they were.
        return;
    }
    double delta = mx - mn;
    saturation_ = delta / mx;
    // A grey has no hue, so the previous one is kept and the ring marker does not jump. For (255,
    // 128, 0) delta is 255 and h is 128/255, about 30 degrees after scaling.
    if (delta > 0) {
        double h;
        if (mx == color.r) {
            h = (color.g - color.b) / delta;
        } else if (mx == color.g) {
            h = 2 + (color.b - color.r) / delta;
        } else {
            h = 4 + (color.r - color.g) / delta;
        }
        h *= 60;
        hue_ = h < 0 ? h + 360 : h;
    }
}

Color3B ColorPicker::getPickedColor() const {
    Rgb full = hueColor(hue_);
    auto mix = [this](double c) {
        // Mixes the full hue with white by saturation, then darkens by brightness, the same result
        // as the two fades laid over the hue in draw. With saturation 0.5 and brightness 1, a
        // channel at 0 becomes 128.
        return toByte(brightness_ * (1 - saturation_ + saturation_ * c));
    };
    return {mix(full.r), mix(full.g), mix(full.b)};
}

bool ColorPicker::hitTest(Vec2 worldPoint) const {
    if (!Widget::hitTest(worldPoint)) {
        return false;
    }
    // Round: the corners of the content rectangle are not part of the control.
    Vec2 p = convertToNodeSpace(worldPoint);
    float c = getContentSize().width / 2;
    return p.distance({c, c}) <= c;
}

bool ColorPicker::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) {
        return false;
    }
    Vec2 p = convertToNodeSpace(touch->getLocation());
    Rect sq = getSquareRect();
    Rect near(sq.minX() - SQUARE_SLACK, sq.minY() - SQUARE_SLACK, sq.size.width + 2 * SQUARE_SLACK,
              sq.size.height + 2 * SQUARE_SLACK);
    float c = getContentSize().width / 2;
    // The square is tested first because the two zones overlap at its corners: for radius 100 the
    // widened corners reach about 81 from the centre, while the ring zone starts at about 70.
    if (near.containsPoint(p)) {
        dragging_ = Part::Square;
    } else if (p.distance({c, c}) >= getRingInnerRadius() * 0.9f) {
        dragging_ = Part::Ring;
    } else {
        // Between the square and the ring: taken, so nothing below reacts, but inert.
        dragging_ = Part::None;
    }
    pick(touch->getLocation());
    return true;
}

void ColorPicker::onTouchMoved(Touch* touch) {
    Widget::onTouchMoved(touch);
    // The part chosen at the start of the touch stays in force, so a drag that leaves the square
    // keeps changing the square's values, held at its edges, and does not jump to the ring.
    if (isTracking() && isEnabled()) {
        pick(touch->getLocation());
    }
}

void ColorPicker::pick(Vec2 worldPoint) {
    Vec2 p = convertToNodeSpace(worldPoint);
    // Compared as bytes afterwards, so a move too small to change the colour, or a hue change
    // while saturation is 0, updates the state without notifying.
    Color3B before = getPickedColor();
    if (dragging_ == Part::Square) {
        Rect sq = getSquareRect();
        saturation_ = std::clamp((p.x - sq.minX()) / sq.size.width, 0.0f, 1.0f);
        brightness_ = std::clamp((p.y - sq.minY()) / sq.size.height, 0.0f, 1.0f);
    } else if (dragging_ == Part::Ring) {
        float c = getContentSize().width / 2;
        // Within a point of the centre the angle swings wildly with tiny movements, so the hue is
        // left alone.
        if (p.distance({c, c}) < 1) {
            return;
        }
        double h = std::atan2(p.y - c, p.x - c) * 180 / std::numbers::pi;
        hue_ = h < 0 ? h + 360 : h;
    } else {
        return;
    }
    if (!(getPickedColor() == before) && valueChanged_) {
        // Holds a reference through the callback, which may drop the last other one.
        Ptr<ColorPicker> keep(this);
        engine::notify(valueChanged_, this, EventType::ValueChanged);
    }
}

void ColorPicker::draw(Renderer& renderer, const DrawContext& ctx) {
    if (!ring_ || ring_->getName() == 0 || whiteFade_->getName() == 0 ||
        blackFade_->getName() == 0 || marker_->getName() == 0) {
        // Drawn by the picker itself, so made again after a lost graphics context.
        buildTextures();
        if (!ring_ || !whiteFade_ || !blackFade_ || !marker_) {
            return;
        }
    }
    float d = getContentSize().width;
    uint8_t alpha = ctx.opacity;
    auto quad = [&](const Texture* t, Rect dest) {
        TexturedQuad q;
        q.texture = t;
        q.source = Rect(0, 0, static_cast<float>(t->getPixelsWide()),
                        static_cast<float>(t->getPixelsHigh()));
        q.dest = dest;
        // Only the opacity is taken from the context; the node's tint is left out, so the colours
        // shown match the ones picked.
        q.color = {255, 255, 255, alpha};
        renderer.drawTexturedQuad(ctx.transform, q);
    };
    quad(ring_.get(), {0, 0, d, d});
    Rect sq = getSquareRect();
    Rgb full = hueColor(hue_);
    // The order matters: the pure hue first, then white fading out to the right, then black fading
    // out upwards. The top right corner is left as the pure hue and the bottom edge is nearly
    // black.
    renderer.drawSolidRect(ctx.transform, sq,
                           {toByte(full.r), toByte(full.g), toByte(full.b), alpha},
                           BlendFunc::premultipliedOver());
    quad(whiteFade_.get(), sq);
    quad(blackFade_.get(), sq);

    float c = d / 2;
    float ringMid = (getRingOuterRadius() + getRingInnerRadius()) / 2;
    double rad = hue_ * std::numbers::pi / 180;
    // The inverse of the angle taken in pick: hue 0 lies to the right of the centre and 90
    // straight above it, at the middle of the ring's width.
    Vec2 onRing(c + ringMid * static_cast<float>(std::cos(rad)),
                c + ringMid * static_cast<float>(std::sin(rad)));
    Vec2 onSquare(sq.minX() + sq.size.width * static_cast<float>(saturation_),
                  sq.minY() + sq.size.height * static_cast<float>(brightness_));
    // Drawn last so that both markers lie on top; each is centred on its point, so it may overhang
    // the square's edge.
    for (Vec2 m : {onRing, onSquare}) {
        quad(marker_.get(),
             {m.x - MARKER_RADIUS, m.y - MARKER_RADIUS, MARKER_RADIUS * 2, MARKER_RADIUS * 2});
    }
}

} // namespace engine
