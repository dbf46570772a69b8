// Boots an application headless at a chosen frame size and language on a fresh writable
// directory, then drives it: touches in board-screen points, frames on the simulated
// clock, nodes found by type, log lines read back.
#pragma once

#include "engine/runner/Application.h"
#include "engine/runner/SceneRunner.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct HarnessOptions {
    engine::Size frameSize{1024, 768};
    std::string language = "en";
    // Empty: a fresh temporary directory. Given: reused and kept (a restart).
    std::string writableDir;
    // Empty: the build's generated resources (environment TABRIO_RESOURCES).
    std::string resourceRoot;
    std::function<std::unique_ptr<engine::Application>()> makeApplication;
    // Runs on the fresh process before the application launches: handlers and hosts that
    // must see the launch are installed here.
    std::function<void()> beforeLaunch;
};

class AppHarness {
public:
    explicit AppHarness(HarnessOptions options);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Touches of finger `id` at board-screen points (the location minus the visible origin).
    void down(int id, float x, float y);
    void move(int id, float x, float y);
    void up(int id, float x, float y);
    void cancel(int id, float x, float y);

    void frames(int n = 1);
    // In 1/60 s frames, rounded up.
    void seconds(double s);

    engine::SceneRunner& runner() { return engine::SceneRunner::instance(); }
    engine::Scene* scene() { return runner().getRunningScene(); }
    engine::Application& application() { return *app_; }
    const LogCapture& log() const { return log_; }
    const std::string& writableDir() const { return writableDir_; }

    // Every node of type T in the running scene, in drawing order.
    template <typename T> std::vector<T*> findAll() {
        std::vector<T*> found;
        if (scene()) {
            scene()->forEachInDrawOrder([&](engine::Node* n) {
                if (auto* t = dynamic_cast<T*>(n)) {
                    found.push_back(t);
                }
            });
        }
        return found;
    }
    template <typename T> T* find() {
        auto all = findAll<T>();
        return all.empty() ? nullptr : all.front();
    }

private:
    engine::Vec2 toScreen(float x, float y) const;

    LogCapture log_;
    std::optional<TempDir> tempDir_;
    std::string writableDir_;
    std::unique_ptr<engine::Application> app_;
};

} // namespace test
