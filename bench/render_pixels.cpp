// Pixel throughput of the software renderer, each case beside pixman doing the same work
// and memcpy moving the same bytes, with the ratios printed as counters:
//   pixman_x  = pixman's time / ours (above 1: we are faster)
//   mypaint_x = libmypaint's time for dabs of the prints' diameter / ours (chalk size)
//   memcpy_x  = our time / memcpy's (how far from the memory-bound floor).
// pixman sees the same bytes as a8r8g8b8, the order its fast paths are written for: the
// order of the colour channels changes nothing in our cost or in its, but a8b8g8r8 sends
// pixman's transformed composites down slower paths.
#include "engine/core/Affine.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/software/SoftwareRenderer.h"
#include "engine/render/software/SpanKernels.h"
#include "engine/runner/SceneRunner.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mypaint-fixed-tiled-surface.h>
#include <omp.h>
#include <pixman.h>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Picks the span kernels for one benchmark: the machine's best, or SSE2 alone (what a
// processor without AVX2 runs).
struct KernelChoice {
    explicit KernelChoice(int64_t sse2Only) {
        raster::useSpanKernels(sse2Only ? raster::sse2SpanKernels() : nullptr);
    }
    ~KernelChoice() { raster::useSpanKernels(nullptr); }
};

// Larger than the last-level cache: sweeping it leaves none of the benchmark's pixels
// cached.
void evictCaches() {
    static std::vector<uint8_t> sweep(size_t(64) << 20);
    for (size_t i = 0; i < sweep.size(); i += 64) {
        sweep[i] = uint8_t(sweep[i] + 1);
    }
    benchmark::ClobberMemory();
}

// Median nanoseconds of one call of fn over repeated runs; with cold, every run starts
// with nothing cached, as where the real case follows other work.
template <class Fn> double nanosecondsOf(Fn&& fn, bool cold = false) {
    using Clock = std::chrono::steady_clock;
    fn(); // warm the caches and build any mip levels
    std::vector<double> runs;
    auto start = Clock::now();
    while (runs.size() < 5 ||
           (runs.size() < 2000 && Clock::now() - start < std::chrono::milliseconds(300))) {
        if (cold) {
            evictCaches();
        }
        auto t0 = Clock::now();
        fn();
        runs.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

// A premultiplied RGBA8 surface seen both by our renderer and by pixman.
struct Surface {
    Surface(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4) {
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                         reinterpret_cast<uint32_t*>(pixels.data()), w * 4);
    }
    ~Surface() { pixman_image_unref(image); }
    SurfaceView view() { return {pixels.data(), width, height, width * 4}; }
    int width, height;
    std::vector<uint8_t> pixels;
    pixman_image_t* image;
};

// pixman only reads it: it is only ever a source.
pixman_image_t* pixmanImageOf(const Texture& t) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, t.getPixelsWide(), t.getPixelsHigh(),
                                    reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(t.getData())),
                                    t.getPixelsWide() * 4);
}

// Texels made on the CPU, row 0 at the bottom, then written into a texture in one go.
struct Texels {
    Texels(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 4, 0) {}
    Ptr<Texture> texture() const {
        auto t = Texture::create(width, height);
        t->writePixels({0, 0, width, height}, bytes.data(), ptrdiff_t(width) * 4);
        return t;
    }
    int width, height;
    std::vector<uint8_t> bytes;
};

void setTexel(Texels& t, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = t.bytes.data() + (size_t(y) * t.width + x) * 4;
    auto pre = [a](uint8_t c) { return uint8_t((c * a + 127) / 255); };
    p[0] = pre(r);
    p[1] = pre(g);
    p[2] = pre(b);
    p[3] = a;
}

// A 64-pixel chalk brush: a soft disc speckled with dust.
Ptr<Texture> brush() {
    Texels t(64, 64);
    std::mt19937 rng(7);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f) / 32;
            float a = std::clamp(1.2f - d * 1.2f, 0.0f, 1.0f) * float(128 + rng() % 128) / 255;
            setTexel(t, x, y, 255, 255, 255, uint8_t(a * 255));
        }
    }
    return t.texture();
}

struct Stamp {
    Affine transform;   // brush texels to target pixels
    int x0, y0, x1, y1; // pixel box
};

std::vector<Stamp> strokes(float points, bool rotated, int count, int w, int h) {
    std::vector<Stamp> stamps;
    std::mt19937 rng(11);
    for (int i = 0; i < count; ++i) {
        float x = 40 + float(rng() % unsigned(w - 80)), y = 40 + float(rng() % unsigned(h - 80));
        float angle = rotated ? float(rng() % 360) + 0.37f : 0;
        Affine m = Affine::translation(x, y) * Affine::rotationDegreesClockwise(angle) *
                   Affine::scaling(points / 64, points / 64) * Affine::translation(-32, -32);
        Rect box = m.applyToRect(Rect(0, 0, 64, 64));
        stamps.push_back({m, int(std::floor(box.minX())), int(std::floor(box.minY())),
                          int(std::ceil(box.maxX())), int(std::ceil(box.maxY()))});
    }
    return stamps;
}

// Chalk: white at opacity 25, premultiplied over.
void stampOurs(SoftwareRenderer& r, const Texture& t, const std::vector<Stamp>& stamps) {
    TexturedQuad q;
    q.texture = &t;
    q.source = Rect(0, 0, 64, 64);
    q.dest = Rect(0, 0, 64, 64);
    q.color = Color4B(255, 255, 255, 25);
    for (const Stamp& s : stamps) {
        r.drawTexturedQuad(s.transform, q);
    }
}

void stampPixman(pixman_image_t* src, pixman_image_t* dst, const std::vector<Stamp>& stamps) {
    pixman_color_t chalk{25 * 257, 25 * 257, 25 * 257, 25 * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&chalk);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (const Stamp& s : stamps) {
        Affine inv = s.transform.inverse();
        pixman_f_transform f;
        pixman_f_transform_init_identity(&f);
        f.m[0][0] = inv.a;
        f.m[0][1] = inv.c;
        f.m[0][2] = inv.tx;
        f.m[1][0] = inv.b;
        f.m[1][1] = inv.d;
        f.m[1][2] = inv.ty;
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(src, &t);
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, s.x0, s.y0, 0, 0, s.x0, s.y0,
                                 s.x1 - s.x0, s.y1 - s.y0);
    }
    pixman_image_set_transform(src, nullptr);
    pixman_image_unref(mask);
}

void stampMemcpy(const Surface& from, Surface& to, const std::vector<Stamp>& stamps) {
    for (const Stamp& s : stamps) {
        int x0 = std::max(0, s.x0), x1 = std::min(to.width, s.x1);
        for (int y = std::max(0, s.y0); y < std::min(to.height, s.y1); ++y) {
            size_t offset = (size_t(y) * to.width + x0) * 4;
            std::memcpy(to.pixels.data() + offset, from.pixels.data() + offset,
                        size_t(x1 - x0) * 4);
        }
    }
}

// libmypaint's dabs at the prints' centres and diameter: white, soft, at a low opacity,
// turned as the prints are, on its fixed tiled surface (16-bit tiles), the queued dabs
// drawn at the end of the atomic block as a stroke does.
double myPaintNanoseconds(float points, const std::vector<Stamp>& stamps, int w, int h) {
    // One core, as ours: the surface would otherwise process its tiles on several threads.
    omp_set_num_threads(1);
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(w, h);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    std::mt19937 rng(5);
    std::vector<float> angles;
    for (size_t i = 0; i < stamps.size(); ++i) {
        angles.push_back(float(rng() % 360));
    }
    double ns = nanosecondsOf([&] {
        mypaint_surface_begin_atomic(surface);
        for (size_t i = 0; i < stamps.size(); ++i) {
            Vec2 c = stamps[i].transform.apply({32, 32});
            mypaint_surface_draw_dab(surface, c.x, c.y, points / 2, 1, 1, 1, 0.1f, 0.5f, 1, 1,
                                     angles[i], 0, 0);
        }
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
    });
    mypaint_surface_unref(surface);
    return ns;
}

// A touch event's worth of stamps (100) at chalk (6 pt) or sponge (75 pt) size.
void BM_Stamps(benchmark::State& state) {
    SceneRunner::destroyInstance();
    float points = float(state.range(0));
    bool rotated = state.range(1) != 0;
    KernelChoice kernels(state.range(2));
    Surface target(1024, 768), scratch(1024, 768);
    auto b = brush();
    pixman_image_t* src = pixmanImageOf(*b);
    auto stamps = strokes(points, rotated, 100, target.width, target.height);
    SoftwareRenderer r;
    r.setTarget(target.view());

    for (auto _ : state) {
        stampOurs(r, *b, stamps);
        benchmark::ClobberMemory();
    }
    double ours = nanosecondsOf([&] { stampOurs(r, *b, stamps); });
    double pixman = nanosecondsOf([&] { stampPixman(src, target.image, stamps); });
    double copy = nanosecondsOf([&] { stampMemcpy(scratch, target, stamps); });
    pixman_image_unref(src);
    if (points < 10) {
        state.counters["mypaint_x"] =
            myPaintNanoseconds(points, stamps, target.width, target.height) / ours;
    }

    double pixelsPerStamp = double(points) * points;
    state.SetItemsProcessed(state.iterations() * int64_t(stamps.size()));
    state.counters["us_per_100"] = ours / 1000;
    state.counters["ns_per_px"] = ours / (pixelsPerStamp * double(stamps.size()));
    state.counters["pixman_x"] = pixman / ours;
    state.counters["memcpy_x"] = ours / copy;
}
BENCHMARK(BM_Stamps)
    ->ArgNames({"pt", "rotated", "sse2"})
    ->ArgsProduct({{6, 75}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// --- chalk prints as the canvas makes them -------------------------------------------

// A touch event's worth of 6 pt chalk prints (100) issued as the board's canvas issues
// them: one print sprite, moved along the stroke and drawn into the open target once per
// position. A
// turned print is the flat edge of a chalk stick, half as wide as it is long; libmypaint
// gets dabs of the same length, aspect and angle at the same centres.
void BM_ChalkPrints(benchmark::State& state) {
    SceneRunner::destroyInstance();
    constexpr float POINTS = 6;
    bool turned = state.range(0) != 0;
    KernelChoice kernels(state.range(1));
    auto target = RenderTarget::create(1024, 768);
    auto b = brush();
    auto print = Sprite::createWithTexture(b);
    float scale = POINTS / float(b->getPixelsWide());
    float angle = turned ? 37.37f : 0;
    print->setColor(Color3B{255, 255, 255});
    print->setScale(turned ? scale * 0.5f : scale, scale);
    print->setRotation(angle);
    print->setBlendFunc(BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    print->setOpacity(25);
    // Along a stroke, 2 points apart as the stroke samples its curves: a fast swipe
    // across the board, a quarter turn of a circle.
    std::vector<Vec2> centres;
    for (int i = 0; i < 100; ++i) {
        float t = float(i) * 2 / 160;
        centres.push_back({300 + 160 * std::sin(t), 200 + 160 * std::cos(t)});
    }
    auto ours = [&] {
        target->begin();
        target->renderPrints(*print, centres);
        target->end();
    };
    for (auto _ : state) {
        ours();
        benchmark::ClobberMemory();
    }
    double oursNs = nanosecondsOf(ours);

    omp_set_num_threads(1);
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(1024, 768);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    float aspect = turned ? 2 : 1;
    double myPaintNs = nanosecondsOf([&] {
        mypaint_surface_begin_atomic(surface);
        for (Vec2 c : centres) {
            mypaint_surface_draw_dab(surface, c.x, c.y, POINTS / 2, 1, 1, 1, 0.1f, 0.5f, 1, aspect,
                                     angle, 0, 0);
        }
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
    });
    mypaint_surface_unref(surface);
    state.SetItemsProcessed(state.iterations() * int64_t(centres.size()));
    state.counters["us_per_100"] = oursNs / 1000;
    state.counters["mypaint_x"] = myPaintNs / oursNs;
    SceneRunner::destroyInstance();
}
BENCHMARK(BM_ChalkPrints)
    ->ArgNames({"turned", "sse2"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// --- a frame of six full-screen layers ------------------------------------------------

// Board colour, ruling, chalk, wet sponge, chalk dust and frame, as the board stacks them.
std::vector<Ptr<Texture>> boardLayers(int w, int h) {
    std::vector<Ptr<Texture>> layers;
    std::mt19937 rng(3);
    for (int kind = 0; kind < 6; ++kind) {
        Texels t(w, h);
        int border = w / 25;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                switch (kind) {
                case 0: // board: opaque
                    setTexel(t, x, y, 20, uint8_t(60 + rng() % 8), 30, 255);
                    break;
                case 1: // ruling: thin lines
                    if (y % 48 < 2 || x % 48 < 2) {
                        setTexel(t, x, y, 200, 200, 255, 120);
                    }
                    break;
                case 2: // chalk strokes over a tenth of the board
                    if ((x / 40 + y / 30) % 10 == 0) {
                        setTexel(t, x, y, 255, 255, 255, uint8_t(rng() % 200));
                    }
                    break;
                case 3: // wet sponge: nothing
                    break;
                case 4: // chalk dust everywhere
                    setTexel(t, x, y, 255, 255, 255, uint8_t(rng() % 40));
                    break;
                default: // wooden frame
                    if (x < border || y < border || x >= w - border || y >= h - border) {
                        setTexel(t, x, y, 120, 80, 40, 255);
                    }
                }
            }
        }
        layers.push_back(t.texture());
    }
    return layers;
}

// One full-screen layer of a frame: the whole texture over the whole frame.
struct FrameLayer {
    Ptr<Texture> texture;
    uint8_t alpha = 255;
    bool flipY = false;
};

// A frame of layers composed after a clear to black, by us and by pixman (each layer
// scaled and bilinear where its texture is not the frame's size, a layer drawn at an
// opacity through a solid mask); the floor is the frame's bytes copied once per layer.
void measureFrame(benchmark::State& state, int w, int h, const std::vector<FrameLayer>& layers) {
    Surface frame(w, h);
    SoftwareRenderer r;
    r.setTarget(frame.view());
    PixelRect all{0, 0, w, h};
    auto ours = [&] {
        DrawList list;
        SoftwareRenderer::PreparedList prepared;
        r.beginRecording(list, prepared);
        for (const FrameLayer& l : layers) {
            TexturedQuad q;
            q.texture = l.texture.get();
            q.source =
                Rect(0, 0, float(l.texture->getPixelsWide()), float(l.texture->getPixelsHigh()));
            q.dest = Rect(0, 0, float(w), float(h));
            q.color = Color4B(l.alpha, l.alpha, l.alpha, l.alpha);
            q.flipY = l.flipY;
            r.drawTexturedQuad(Affine::identity(), q);
        }
        r.endRecording();
        r.drawList(list, prepared, all, Color4B(0, 0, 0, 255));
    };
    for (auto _ : state) {
        ours();
        benchmark::ClobberMemory();
    }
    double oursNs = nanosecondsOf(ours);
    std::vector<pixman_image_t*> images, masks;
    for (const FrameLayer& l : layers) {
        int tw = l.texture->getPixelsWide(), th = l.texture->getPixelsHigh();
        images.push_back(pixmanImageOf(*l.texture));
        if (tw != w || th != h || l.flipY) {
            pixman_f_transform f;
            pixman_f_transform_init_scale(&f, double(tw) / w, double(th) / h * (l.flipY ? -1 : 1));
            if (l.flipY) {
                pixman_f_transform_translate(&f, nullptr, 0, th);
            }
            pixman_transform scale;
            pixman_transform_from_pixman_f_transform(&scale, &f);
            pixman_image_set_transform(images.back(), &scale);
            pixman_image_set_filter(images.back(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        pixman_color_t c{uint16_t(l.alpha * 257), uint16_t(l.alpha * 257), uint16_t(l.alpha * 257),
                         uint16_t(l.alpha * 257)};
        masks.push_back(l.alpha == 255 ? nullptr : pixman_image_create_solid_fill(&c));
    }
    double pixmanNs = nanosecondsOf([&] {
        pixman_color_t black{0, 0, 0, 0xFFFF};
        pixman_image_t* fill = pixman_image_create_solid_fill(&black);
        pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, frame.image, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(fill);
        for (size_t i = 0; i < images.size(); ++i) {
            pixman_image_composite32(PIXMAN_OP_OVER, images[i], masks[i], frame.image, 0, 0, 0, 0,
                                     0, 0, w, h);
        }
    });
    std::vector<uint8_t> layerBytes(frame.pixels.size());
    double copyNs = nanosecondsOf([&] {
        for (size_t i = 0; i < layers.size(); ++i) {
            std::memcpy(frame.pixels.data(), layerBytes.data(), layerBytes.size());
        }
    });
    for (pixman_image_t* i : images) {
        pixman_image_unref(i);
    }
    for (pixman_image_t* m : masks) {
        if (m) {
            pixman_image_unref(m);
        }
    }
    state.counters["ms_per_frame"] = oursNs / 1e6;
    state.counters["pixman_x"] = pixmanNs / oursNs;
    state.counters["memcpy_x"] = oursNs / copyNs;
}

// The layers are made at the board's design size, 1024 x 768. On a screen of that size
// they land one to one on the pixels; on any other they are scaled, and every pixel of
// every layer is filtered. The wet layer is drawn at the trace's opacity, as the board
// draws a fading trace.
constexpr int DESIGN_W = 1024, DESIGN_H = 768;
constexpr int WET_LAYER = 3;
constexpr uint8_t TRACE_ALPHA = 128;

void BM_SixLayerFrame(benchmark::State& state) {
    SceneRunner::destroyInstance();
    KernelChoice kernels(state.range(2));
    std::vector<FrameLayer> layers;
    for (Ptr<Texture>& t : boardLayers(DESIGN_W, DESIGN_H)) {
        layers.push_back({t, layers.size() == WET_LAYER ? TRACE_ALPHA : uint8_t(255), false});
    }
    measureFrame(state, int(state.range(0)), int(state.range(1)), layers);
}
BENCHMARK(BM_SixLayerFrame)
    ->ArgNames({"width", "height", "sse2"})
    ->Args({1024, 768, 0})
    ->Args({1024, 768, 1})
    ->Args({2560, 1600, 0})
    ->Args({2560, 1600, 1})
    ->Unit(benchmark::kMillisecond);

// The board's full-screen layers as the app stacks them on a screen of w x h: the board
// colour, the child's drawing (a render target of the visible size in points, a tenth of
// it chalked, drawn flipped as targets are), the board's noise and its border, the last
// three the app's own pictures from the resource set it picks for the screen's height
// (`set`). The border is one quad here, where the app cuts it in nine. The wet sponge,
// off unless a parent turns it on, adds no layer.
std::vector<FrameLayer> realBoardLayers(int w, int h, const std::string& set) {
    float pointScale = std::max(w / float(DESIGN_W), h / float(DESIGN_H));
    int canvasW = int(w / pointScale), canvasH = int(h / pointScale);
    std::mt19937 rng(5);
    Texels canvas(canvasW, canvasH);
    for (int y = 0; y < canvasH; ++y) {
        for (int x = 0; x < canvasW; ++x) {
            if ((x / 40 + y / 30) % 10 == 0) {
                setTexel(canvas, x, y, 255, 255, 255, uint8_t(rng() % 200));
            }
        }
    }
    auto picture = [&](const char* name) {
        Ptr<Image> image =
            Image::createFromFile(std::string(TABRIO_BUILD_RESOURCES) + "/" + set + "/" + name);
        if (!image) {
            std::fprintf(stderr, "no %s/%s: build the resources first\n", set.c_str(), name);
            std::exit(1);
        }
        return Texture::createWithImage(*image);
    };
    return {{picture("background_color_black.png")},
            {canvas.texture(), 255, true},
            {picture("background_noise_black.png")},
            {picture("background_border.png")}};
}

void BM_BoardFrame(benchmark::State& state) {
    SceneRunner::destroyInstance();
    KernelChoice kernels(state.range(2));
    int w = int(state.range(0)), h = int(state.range(1));
    // The app's choice for these heights: the 2048 x 1536 pictures for 1600 px.
    measureFrame(state, w, h, realBoardLayers(w, h, h > 1152 ? "images-ipadhd" : "images-ipad"));
}
BENCHMARK(BM_BoardFrame)
    ->ArgNames({"width", "height", "sse2"})
    ->Args({1024, 768, 0})
    ->Args({1024, 768, 1})
    ->Args({2560, 1600, 0})
    ->Args({2560, 1600, 1})
    ->Unit(benchmark::kMillisecond);

// --- reading a whole target back ------------------------------------------------------

// A snapshot of the canvas after a stroke: a new upright image of the whole target.
void BM_ReadBack(benchmark::State& state) {
    SceneRunner::destroyInstance();
    auto target = RenderTarget::create(1024, 768);
    auto layers = boardLayers(1024, 768);
    auto sprite = Sprite::createWithTexture(layers[2]);
    sprite->setPosition(512, 384);
    target->renderNode(sprite.get());
    size_t bytes = size_t(1024) * 768 * 4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target->newImage());
    }
    // At a stroke's end the target is not in the caches: every figure starts cold.
    double ours = nanosecondsOf([&] { benchmark::DoNotOptimize(target->newImage()); }, true);
    // The same bytes into a buffer that exists already, and into a new one.
    std::vector<uint8_t> into(bytes);
    const uint8_t* from = target->getTexture()->getData();
    double copy = nanosecondsOf(
        [&] {
            std::memcpy(into.data(), from, bytes);
            benchmark::ClobberMemory();
        },
        true);
    double copyNew = nanosecondsOf(
        [&] {
            std::vector<uint8_t> fresh(from, from + bytes);
            benchmark::DoNotOptimize(fresh.data());
        },
        true);
    pixman_image_t* src = pixmanImageOf(*target->getTexture());
    pixman_image_t* dst = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, 1024, 768, reinterpret_cast<uint32_t*>(into.data()), 1024 * 4);
    double pixman = nanosecondsOf(
        [&] {
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 1024, 768);
        },
        true);
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.counters["ms"] = ours / 1e6;
    state.counters["pixman_x"] = pixman / ours;
    state.counters["memcpy_x"] = ours / copy;
    state.counters["new_memcpy_x"] = ours / copyNew;
    SceneRunner::destroyInstance();
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

} // namespace
