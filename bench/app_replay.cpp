// Cost of what watching again and the stars add: a replay kept as an animated WebP (the
// whole film, made while the loading indicator shows) and the scoring of a traced model
// at the board's size.
#include "app/ReplayExport.h"
#include "app/TraceScore.h"
#include "canvas/DrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/runner/SceneRunner.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// A runner and a soft round brush in a temporary directory of their own.
class Workshop {
public:
    // Points the process-wide singletons at this directory and a 1024 x 768 frame, so one must
    // exist before code that needs the brushes or the runner.
    Workshop() {
        std::string pattern = "/tmp/tabrio-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern.data()) ? pattern + "/" : "/tmp/";
        auto& files = FileUtils::getInstance();
        // Both paths are the same, so the brush files written below are also found as resources.
        files.setWritablePath(dir_);
        files.setResourceRoot(dir_);
        constexpr int size = 64;
        auto brush = Image::create(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Distance from the pixel's centre to the disc's centre, as a fraction of the
                // radius. Halfway out, d is 0.5 and the alpha 255 * 0.75, cut to 191; the corners
                // lie beyond 1 and stay clear.
                float d =
                    std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
                auto a = static_cast<uint8_t>(d >= 1 ? 0 : 255 * (1 - d * d));
                uint8_t* p = brush->row(y) + x * 4;
                // Equal channels make premultiplied white, with the softness in the alpha.
                p[0] = p[1] = p[2] = p[3] = a;
            }
        }
        brush->saveToFile(dir_ + DrawingCanvas::NORMAL_BRUSH_FILE, true);
        brush->saveToFile(dir_ + DrawingCanvas::LIGHT_BRUSH_FILE, true);
        // Drops any runner left by earlier code, so the sizes below apply to a new one.
        SceneRunner::destroyInstance();
        SceneRunner::instance().setFrameSize(Size(1024, 768));
        SceneRunner::instance().setDesignResolutionSize(1024, 768);
    }
    // The singletons outlive this object, so their state is cleared here, or the next benchmark
    // would start with this one's runner and textures.
    ~Workshop() {
        SceneRunner::destroyInstance();
        TextureCache::getInstance().removeAllTextures();
        KeyValueStore::destroyInstance();
        FileUtils::getInstance().reset();
        std::filesystem::remove_all(dir_);
    }

private:
    std::string dir_;
};

// `strokes` zigzag strokes of 60 points, a point every 16 ms: about a second each.
DrawingLog scribbles(int strokes) {
    DrawingLog log(1024, 768);
    // Runs on across strokes: the first spans 16 to 1260 ms and the second begins at 1276.
    uint32_t time = 0;
    for (int s = 0; s < strokes; ++s) {
        for (int i = 0; i < 60; ++i) {
            DrawingLog::Event e;
            e.kind = i == 0 ? DrawingLog::Kind::Began : DrawingLog::Kind::Moved;
            e.time = time += 16;
            e.point = {100.0f + i * 13, 100.0f + s * 25 + (i % 2) * 40};
            log.add(e);
        }
        DrawingLog::Event end;
        end.kind = DrawingLog::Kind::Ended;
        end.time = time += 300;
        // Repeats the last moved point (i = 59, odd, hence the 40), so the stroke ends after a 300
        // ms rest without adding length.
        end.point = {100.0f + 59 * 13, 100.0f + s * 25 + 40};
        log.add(end);
    }
    return log;
}

// Times the render alone, as the log is built before the loop. The workshop is not named again but
// has to live through the loop, since it holds the setup in place.
void exportFilm(benchmark::State& state) {
    Workshop workshop;
    DrawingLog log = scribbles(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        ReplayExport::Result film = ReplayExport::render(log, nullptr, nullptr);
        bytes = film.webp.size();
        benchmark::DoNotOptimize(film.webp.data());
    }
    // Size of the last film, in units of 1000 bytes.
    state.counters["kB"] = static_cast<double>(bytes) / 1000;
}
// 4 and 40 strokes log about 5 and 50 seconds of drawing, showing how the cost grows with length.
BENCHMARK(exportFilm)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

// Scores two masks built in memory, so it needs no Workshop.
void scoreTracing(benchmark::State& state) {
    PixelMask model{1024, 768, std::vector<uint8_t>(1024 * 768)};
    PixelMask chalk = model;
    for (int y = 200; y < 500; ++y) {
        for (int x = 90; x < 100; ++x) {
            model.on[static_cast<size_t>(y) * 1024 + x] = 1;
            // The chalk bar is the model's moved 3 pixels right: columns 93 to 102 against 90 to
            // 99, so 7 of 10 overlap.
            chalk.on[static_cast<size_t>(y) * 1024 + x + 3] = 1;
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TraceScoring::score(model, chalk, 3));
    }
}
BENCHMARK(scoreTracing)->Unit(benchmark::kMillisecond);

} // namespace
