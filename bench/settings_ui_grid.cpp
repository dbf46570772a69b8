// Opening the save and open menu on twenty full slots: each slot's drawing, a chalk
// drawing the size of the board, is read from its file and shown in its frame.
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/runner/ProcessState.h"
#include "engine/runner/SceneRunner.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsSaveMenu.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

using namespace engine;

namespace {

// Chalk strokes over a transparent board: bands of grainy, partly transparent colour
// covering about a third of it, as a child's drawing does.
Ptr<Image> chalkDrawing(int width, int height, unsigned seed) {
    Ptr<Image> image = Image::create(width, height);
    std::mt19937 rng(seed);
    for (int stroke = 0; stroke < 40; ++stroke) {
        const int y0 = int(rng() % unsigned(height));
        const int thickness = 6 + int(rng() % 10);
        const uint8_t colour[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        for (int y = y0; y < std::min(height, y0 + thickness); ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned alpha = 120 + rng() % 136;
                uint8_t* p = image->row(y) + x * 4;
                for (int c = 0; c < 3; ++c) {
                    p[c] = uint8_t(colour[c] * alpha / 255);
                }
                p[3] = uint8_t(alpha);
            }
        }
    }
    return image;
}

// A writable directory with twenty slots and a frame picture of `framePixels` wide at
// `scale` pixels per point, as the images of the screen's size would give.
class FullSlots {
public:
    FullSlots(int framePixels, float scale) {
        std::string pattern = "/tmp/tabrio-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern.data()) ? pattern + "/" : "/tmp/";
        FileUtils& files = FileUtils::getInstance();
        files.setWritablePath(dir_);
        files.setResourceRoot(dir_);
        SceneRunner::destroyInstance();
        SceneRunner::instance().setFrameSize(Size(1024 * scale, 768 * scale));
        SceneRunner::instance().setContentScaleFactor(scale);
        Image::create(framePixels, framePixels * 3 / 4)
            ->saveToFile(dir_ + SETTINGS_SAVE_THUMBNAIL_FRAME, true);
        for (int slot = 0; slot < SettingsSaveMenu::SLOT_COUNT; ++slot) {
            chalkDrawing(1024, 768, unsigned(slot))
                ->saveToFile(Settings::saveGetImageFileName(slot, true, false, false), true);
        }
    }
    ~FullSlots() {
        resetProcessState();
        std::filesystem::remove_all(dir_);
    }

    // The small pictures the menu keeps of each drawing.
    void forgetThumbnails() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (entry.path().filename().string().find(".thumbnail-") != std::string::npos) {
                std::filesystem::remove(entry.path());
            }
        }
    }

private:
    std::string dir_;
};

// Each iteration is one opening, as a child tapping "open" gives it: pictures are read
// from their files every time. The first opening after a slot was written decodes its
// drawing (`cold`); later ones read the small picture kept of it.
void openGrid(benchmark::State& state, bool cold) {
    FullSlots slots(int(state.range(0)), float(state.range(1)));
    if (!cold) {
        SettingsSaveMenu::create(false, 1024, 768, nullptr);
        SceneRunner::instance().waitForBackgroundWork();
    }
    for (auto _ : state) {
        Ptr<SettingsSaveMenu> menu = SettingsSaveMenu::create(false, 1024, 768, nullptr);
        benchmark::DoNotOptimize(menu.get());
        state.PauseTiming();
        menu = nullptr;
        SceneRunner::instance().waitForBackgroundWork();
        TextureCache::getInstance().removeUnusedTextures();
        if (cold) {
            slots.forgetThumbnails();
        }
        state.ResumeTiming();
    }
    state.SetLabel("20 slots of 1024 x 768");
}

} // namespace

// The tablet's images (160-pixel frames) and the large tablet's (320 pixels at 2x).
BENCHMARK_CAPTURE(openGrid, warm, false)
    ->Args({160, 1})
    ->Args({320, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openGrid, cold, true)
    ->Args({160, 1})
    ->Args({320, 2})
    ->Unit(benchmark::kMillisecond);
