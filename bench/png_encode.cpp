// PNG encoding of a 1024 x 768 chalk drawing (the save of a slot, with alpha) and of a
// whole board (the share image, opaque and written without alpha), across deflate levels
// and row filters, beside libpng's own writer at its defaults (the peer, through its
// simplified API, from the same straight pixels) and memcpy of the same bytes.
#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Premultiply.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <png.h>
#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 1024, H = 768;

// Grain of the chalk: a fixed pseudo-random value per pixel.
unsigned grain(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 255;
}

void blendOver(uint8_t* p, const uint8_t rgb[3], unsigned a) {
    for (int c = 0; c < 3; ++c) {
        p[c] = uint8_t(premultiplyChannel(rgb[c], a) + (p[c] * (255 - a) + 127) / 255);
    }
    p[3] = uint8_t(a + (p[3] * (255 - a) + 127) / 255);
}

// The chalk brush: a 64 px soft disc broken by grain, as the brush image is.
float brush(float u, float v) {
    constexpr int N = 64;
    static const std::vector<float> texels = [] {
        std::vector<float> t(N * N);
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                float d = std::hypot(x + 0.5f - N / 2.0f, y + 0.5f - N / 2.0f) / (N / 2.0f);
                t[y * N + x] = d >= 1 ? 0 : (1 - d * d) * float(grain(x, y)) / 255;
            }
        }
        return t;
    }();
    // Bilinear, clamped to the edge.
    float x = std::clamp(u * N - 0.5f, 0.0f, N - 1.0f),
          y = std::clamp(v * N - 0.5f, 0.0f, N - 1.0f);
    int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, N - 1), y1 = std::min(y0 + 1, N - 1);
    float fx = x - x0, fy = y - y0;
    float top = texels[y0 * N + x0] * (1 - fx) + texels[y0 * N + x1] * fx;
    float bottom = texels[y1 * N + x0] * (1 - fx) + texels[y1 * N + x1] * fx;
    return top * (1 - fy) + bottom * fy;
}

// Forty strokes of chalk in the tray's colours, drawn as the canvas draws them: the
// brush stamped every couple of pixels along wandering curves, turned at random, at a
// low opacity so that overlapping stamps build the dusty texture.
void drawChalk(Image& image) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const uint8_t colours[][3] = {
        {255, 255, 255}, {255, 236, 120}, {255, 140, 170}, {130, 200, 255}, {150, 230, 130}};
    for (int stroke = 0; stroke < 40; ++stroke) {
        const uint8_t* rgb = colours[stroke % 5];
        float x = unit(rng) * W, y = unit(rng) * H, heading = unit(rng) * 6.2832f;
        float radius = 4 + unit(rng) * 6;
        for (int step = 0; step < 330; ++step) {
            heading += (unit(rng) - 0.5f) * 0.3f;
            x += std::cos(heading) * 2;
            y += std::sin(heading) * 2;
            float angle = unit(rng) * 6.2832f, c = std::cos(angle), s = std::sin(angle);
            for (int py = int(y - radius); py <= int(y + radius); ++py) {
                for (int px = int(x - radius); px <= int(x + radius); ++px) {
                    if (px < 0 || py < 0 || px >= W || py >= H) {
                        continue;
                    }
                    float dx = (px + 0.5f - x) / radius, dy = (py + 0.5f - y) / radius;
                    float u = (c * dx - s * dy + 1) / 2, v = (s * dx + c * dy + 1) / 2;
                    if (u < 0 || u > 1 || v < 0 || v > 1) {
                        continue;
                    }
                    unsigned a = unsigned(brush(u, v) * 0.45f * 255 + 0.5f);
                    if (a > 0) {
                        blendOver(image.row(py) + px * 4, rgb, a);
                    }
                }
            }
        }
    }
}

// The transparent canvas a slot saves.
Ptr<Image> drawing() {
    Ptr<Image> image = Image::create(W, H);
    drawChalk(*image);
    return image;
}

// The share image: an opaque green board with its noise texture under the same chalk.
Ptr<Image> board() {
    Ptr<Image> image = Image::create(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            uint8_t* p = image->row(y) + x * 4;
            int noise = int(grain(x, y) % 16) - 8;
            p[0] = uint8_t(30 + noise);
            p[1] = uint8_t(70 + noise);
            p[2] = uint8_t(45 + noise);
            p[3] = 255;
        }
    }
    drawChalk(*image);
    return image;
}

const Image& picture(int kind) {
    static Ptr<Image> pictures[] = {drawing(), board()};
    return *pictures[kind];
}

const char* const KIND_NAMES[] = {"drawing", "board"};

// The picture as libpng's simplified writer takes it: straight RGBA or RGB.
std::vector<uint8_t> straightBytes(const Image& image, bool withAlpha) {
    std::vector<uint8_t> out;
    const uint8_t* p = image.getData();
    for (size_t i = 0; i < image.getDataSize(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            out.push_back(unpremultiplyChannel(p[i + c], p[i + 3]));
        }
        if (withAlpha) {
            out.push_back(p[i + 3]);
        }
    }
    return out;
}

double libpngMilliseconds(const Image& image, bool withAlpha) {
    std::vector<uint8_t> straight = straightBytes(image, withAlpha);
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    file.width = png_uint_32(image.getWidth());
    file.height = png_uint_32(image.getHeight());
    file.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> out(size_t(image.getWidth()) * image.getHeight() * 5);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        png_alloc_size_t size = out.size();
        auto t0 = std::chrono::steady_clock::now();
        png_image_write_to_memory(&file, out.data(), &size, 0, straight.data(), 0, nullptr);
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void BM_EncodePng(benchmark::State& state) {
    const Image& image = picture(int(state.range(0)));
    PngEncodeOptions options{int(state.range(1)), unsigned(state.range(2))};
    bool withAlpha = state.range(3) != 0;
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = PngCodec::encode(image, withAlpha, options);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["KiB"] = double(bytes) / 1024;
    // The peer's median time for the same picture, beside ours.
    state.counters["libpng_ms"] = libpngMilliseconds(image, withAlpha);
    state.SetLabel(KIND_NAMES[state.range(0)]);
}

void encodeVariants(benchmark::internal::Benchmark* b) {
    b->ArgNames({"image", "level", "filters", "alpha"});
    for (int kind : {0, 1}) {
        int alpha = kind == 0 ? 1 : 0;
        for (int level : {1, 2, 3, 6}) {
            b->Args({kind, level, PngEncodeOptions::UP, alpha});
        }
        b->Args({kind, 1, PngEncodeOptions::NONE, alpha});
        b->Args({kind, 1, PngEncodeOptions::SUB, alpha});
        b->Args({kind, 1, PngEncodeOptions::PAETH, alpha});
        b->Args({kind, 1, PngEncodeOptions::ALL, alpha});
    }
    // The share image as it was written before: with an alpha channel it does not need.
    b->Args({1, 1, PngEncodeOptions::UP, 1});
}
BENCHMARK(BM_EncodePng)->Apply(encodeVariants)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
    std::vector<uint8_t> png = PngCodec::encode(picture(int(state.range(0))), true);
    for (auto _ : state) {
        Ptr<Image> image = Image::createFromPngData(png.data(), png.size());
        benchmark::DoNotOptimize(image.get());
    }
    state.SetLabel(KIND_NAMES[state.range(0)]);
}
BENCHMARK(BM_DecodePng)->ArgName("image")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: copying the drawing's bytes once.
void BM_MemcpySameBytes(benchmark::State& state) {
    const Image& image = picture(0);
    std::vector<uint8_t> copy(image.getDataSize());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.getData(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace
