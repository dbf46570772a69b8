// Cost of chalk and sponge touch events at full speed, of the snapshot at a stroke's
// end, and the memory a full history holds at the board's sizes.
#include "canvas/DrawingCanvas.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/FramePainter.h"
#include "engine/runner/ProcessState.h"
#include "engine/runner/SceneRunner.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A scene with one board canvas (and the wet sponge's canvas above it, as the board has
// it when the wet sponge is on), a soft round brush and a settings store of their own in
// a temporary directory; everything goes when it does.
class Board {
public:
    Board(int width, int height, bool wetSponge = false) {
        std::string pattern = "/tmp/tabrio-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern.data()) ? pattern + "/" : "/tmp/";
        auto& files = FileUtils::getInstance();
        files.setWritablePath(dir_);
        files.setResourceRoot(dir_);
        writeBrush(dir_ + DrawingCanvas::NORMAL_BRUSH_FILE);
        writeBrush(dir_ + DrawingCanvas::LIGHT_BRUSH_FILE);
        Settings::setUndoRedoEnabled(true);
        Settings::setSoundEnabled(false);
        SceneRunner::destroyInstance();
        SceneRunner::instance().setFrameSize(Size(width, height));
        SceneRunner::instance().setDesignResolutionSize(width, height);
        scene_ = Scene::create();
        SceneRunner::instance().runWithScene(scene_);
        canvas = DrawingCanvas::create(width, height, true, true, true, true);
        canvas->setPosition(width / 2.0f, height / 2.0f);
        scene_->addChild(canvas);
        if (wetSponge) {
            auto wet = WetDrawingCanvas::create(width, height);
            wet->setAnchorPoint({0.5f, 0.5f});
            wet->setPosition(width / 2.0f, height / 2.0f);
            wet->setEnabled(true);
            scene_->addChild(wet, 2);
        }
    }
    ~Board() {
        canvas = nullptr;
        scene_ = nullptr;
        resetProcessState();
        std::filesystem::remove_all(dir_);
    }

    Ptr<DrawingCanvas> canvas;

private:
    static void writeBrush(const std::string& path) {
        constexpr int size = 64;
        auto image = Image::create(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float d =
                    std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
                auto a = static_cast<uint8_t>(d >= 1 ? 0 : 255 * (1 - d * d));
                uint8_t* p = image->row(y) + x * 4;
                p[0] = p[1] = p[2] = p[3] = a;
            }
        }
        image->saveToFile(path, true);
    }

    std::string dir_;
    Ptr<Scene> scene_;
};

// Moves 200 points apart along a zigzag: every event prints a segment of about 100
// stamps, the most one event can take.
void fullSpeedStrokes(benchmark::State& state, bool erase) {
    Board board(1024, 768, erase);
    board.canvas->setEraseMode(erase);
    auto& dispatcher = SceneRunner::instance().getEventDispatcher();
    int i = 0;
    dispatcher.touchBegan(0, {112, 184});
    for (auto _ : state) {
        ++i;
        float x = 112 + (i % 5) * 200.0f, y = (i % 2) ? 584.0f : 184.0f;
        dispatcher.touchMoved(0, {x, y});
    }
    dispatcher.touchEnded(0, {112, 184});
    state.SetItemsProcessed(state.iterations());
}

} // namespace

static void BM_ChalkTouchEventFullSpeed(benchmark::State& state) {
    fullSpeedStrokes(state, false);
}
BENCHMARK(BM_ChalkTouchEventFullSpeed)->Unit(benchmark::kMicrosecond);

static void BM_SpongeTouchEventFullSpeed(benchmark::State& state) {
    fullSpeedStrokes(state, true);
}
BENCHMARK(BM_SpongeTouchEventFullSpeed)->Unit(benchmark::kMicrosecond);

// A frame while the trace of one wipe across the board dries: the trace fades a step,
// and the frame redraws what it covers.
static void BM_WetTraceFadeFrame(benchmark::State& state) {
    Board board(1024, 768, true);
    auto& runner = SceneRunner::instance();
    auto& dispatcher = runner.getEventDispatcher();
    dispatcher.touchBegan(0, {40, 384});
    for (float x = 140; x <= 984; x += 100) {
        dispatcher.touchMoved(0, {x, 384});
    }
    dispatcher.touchEnded(0, {984, 384});
    runner.tick(1.0f / 60);
    runner.drawFrame();
    // The opacity changes a step every few frames; only frames that draw are counted.
    double drawing = 0;
    int drawn = 0;
    for (auto _ : state) {
        runner.tick(1.0f / 60);
        auto start = std::chrono::steady_clock::now();
        if (runner.drawFrame()) {
            drawing +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            ++drawn;
        }
    }
    state.counters["ms_per_fade_frame"] = drawn ? drawing / drawn : 0;
    state.counters["pixels_per_frame"] = double(runner.getFrameStats().lastFramePixels);
}
// Ten seconds of the twenty the trace takes to dry.
BENCHMARK(BM_WetTraceFadeFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

// Larger than the last-level cache: sweeping it leaves nothing of the canvas cached, as
// at a stroke's end, when the frame and the touch events have been through the caches.
static void evictCaches() {
    static std::vector<uint8_t> sweep(size_t(64) << 20);
    for (size_t i = 0; i < sweep.size(); i += 64) {
        sweep[i] = uint8_t(sweep[i] + 1);
    }
    benchmark::ClobberMemory();
}

static void BM_SnapshotAtStrokeEnd(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        evictCaches();
        state.ResumeTiming();
        board.canvas->historyUpdate();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}
BENCHMARK(BM_SnapshotAtStrokeEnd)
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Unit(benchmark::kMillisecond);

// Not a speed: the bytes ten snapshots hold, reported as counters.
static void BM_FullHistoryMemory(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (int i = 0; i < DrawingCanvas::HISTORY_LENGTH; ++i) {
            board.canvas->historyUpdate();
        }
    }
    size_t bytes = 0;
    for (const auto& image : board.canvas->getHistoryList()) {
        bytes += image->getDataSize();
    }
    state.counters["snapshots"] = static_cast<double>(board.canvas->getHistoryList().size());
    state.counters["history_MiB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(BM_FullHistoryMemory)
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor for a snapshot: copying the same uncached bytes once.
static void BM_MemcpyOfACanvas(benchmark::State& state) {
    std::vector<uint8_t> from(size_t(state.range(0)) * state.range(1) * 4, 7), to(from.size());
    for (auto _ : state) {
        state.PauseTiming();
        evictCaches();
        state.ResumeTiming();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyOfACanvas)->Args({1024, 768})->Args({2048, 1536})->Unit(benchmark::kMillisecond);
