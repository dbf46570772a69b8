/*
 * Runs one scene through time and onto the frame. A tick runs the queued main-thread tasks, then
 * the scheduler, then the actions; drawFrame passes the scene and the view transform to the frame
 * painter, which draws through the backend. Frame size and design size together give the scale and
 * origin that both drawing and pixel conversion use. Other threads hand in work through a queue
 * guarded by a mutex.
 */
#include "engine/runner/SceneRunner.h"

#include "engine/core/Singleton.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/software/SoftwareBackend.h"
#include "engine/runner/Application.h"
#include "engine/runner/FramePainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
SceneRunner& SceneRunner::instance() {
    return Singleton<SceneRunner>::get(
        [] { return std::unique_ptr<SceneRunner>(new SceneRunner()); });
}

SceneRunner* SceneRunner::existingInstance() {
    return Singleton<SceneRunner>::existing();
}

// The scene ends before the runner is destroyed, so its exit calls can still reach the runner.
void SceneRunner::destroyInstance() {
    if (SceneRunner* runner = existingInstance()) {
        runner->endScene();
    }
    Singleton<SceneRunner>::destroy();
}

SceneRunner::SceneRunner()
    : backend_(std::make_unique<SoftwareBackend>()),
      framePainter_(std::make_unique<FramePainter>(*backend_)) {}

SceneRunner::~SceneRunner() {
    // Pictures being saved are finished; their call-backs are dropped with the queue.
    worker_.stop();
    scheduler_.unscheduleAll();
    actionManager_.removeAllActions();
    dispatcher_.removeAllEventListeners();
}

void SceneRunner::setFrameSize(Size pixels) {
    frameSize_ = pixels;
}

void SceneRunner::resizeFrame(Size pixels) {
    if (pixels == frameSize_) {
        return;
    }
    frameSize_ = pixels;
    // Forces a full redraw even when the new size rounds to the same whole pixels.
    framePainter_->invalidate();
    if (Application* app = Application::getInstance()) {
        app->applicationScreenSizeChanged();
    }
}

void SceneRunner::setDesignResolutionSize(float width, float height) {
    designSize_ = {width, height};
}

// The larger ratio makes the design area cover the frame, cropping one axis. A 600 x 300 design in
// an 800 x 600 frame has ratios 1.33 and 2, so the scale is 2, the visible size 400 x 300 and the
// origin (100, 0). The design size must not be zero.
float SceneRunner::getFrameScale() const {
    return std::max(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
}

Size SceneRunner::getVisibleSize() const {
    float s = getFrameScale();
    return {frameSize_.width / s, frameSize_.height / s};
}

Vec2 SceneRunner::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return {(designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2};
}

Affine SceneRunner::getViewTransform() const {
    float s = getFrameScale();
    Vec2 o = getVisibleOrigin();
    return Affine::scaling(s, s) * Affine::translation(-o.x, -o.y);
}

DrawContext SceneRunner::getFrameDrawContext() const {
    DrawContext frame;
    frame.transform = getViewTransform();
    frame.pixelsPerPoint = getFrameScale();
    return frame;
}

// Pixel rows count down from the top and points count up, hence the flip. With a 600 x 300 design
// in an 800 x 600 frame, pixel (0, 0) becomes point (100, 300).
Vec2 SceneRunner::convertFramePixelToPoint(Vec2 pixel) const {
    float s = getFrameScale();
    Vec2 o = getVisibleOrigin();
    return {pixel.x / s + o.x, (frameSize_.height - pixel.y) / s + o.y};
}

void SceneRunner::runWithScene(const Ptr<Scene>& scene) {
    endScene();
    runningScene_ = scene;
    if (runningScene_) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void SceneRunner::endScene() {
    // The local pointer keeps the scene alive through its exit calls, while a nested endScene
    // already finds no running scene.
    if (Ptr<Scene> old = std::move(runningScene_)) {
        runningScene_ = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
}

void SceneRunner::tick(float dt) {
    if (!animating_) {
        return;
    }
    ++frames_;
    totalTime_ += dt;
    // Waiting before the queue is drained lets tasks that the worker posts back run in this same
    // tick.
    if (frameWaitsForBackground_) {
        worker_.waitIdle();
    }
    drainMainThreadQueue();
    scheduler_.update(dt);
    actionManager_.update(dt);
}

bool SceneRunner::drawFrame() {
    return framePainter_->draw(
        runningScene_.get(), getFrameDrawContext(), static_cast<int>(std::lround(frameSize_.width)),
        static_cast<int>(std::lround(frameSize_.height)), hostOverlay_.get());
}

const uint8_t* SceneRunner::getFramePixels() const {
    return framePainter_->pixels();
}

const FrameStats& SceneRunner::getFrameStats() const {
    return framePainter_->stats();
}

Ptr<Image> SceneRunner::captureFrame() {
    // Draws only if no frame exists yet; otherwise the picture is the last frame drawn, even if
    // the scene has changed since.
    if (!framePainter_->hasFrame()) {
        drawFrame();
    }
    return framePainter_->capture();
}

void SceneRunner::loseGraphicsContext() {
    backend_->loseContext();
    // An unchanged scene would otherwise compare equal to the previous frame, and nothing would be
    // redrawn.
    framePainter_->invalidate();
    // At once, whatever the focus does: a stroke or a save in between would otherwise
    // work on an emptied picture.
    if (Application* app = Application::getInstance()) {
        app->applicationGraphicsContextLost();
    }
}

void SceneRunner::setRenderBackend(std::unique_ptr<RenderBackend> backend) {
    // The painter holds a reference to its backend, so the old painter must go before the move
    // below destroys the old backend. The new one starts with a full redraw and empty statistics.
    framePainter_ = std::make_unique<FramePainter>(*backend);
    backend_ = std::move(backend);
}

void SceneRunner::postToMainThread(std::function<void()> task) {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(task));
        // Copied under the lock but called after it is released, so the call-back may itself post
        // a task without deadlock.
        wakeup = wakeup_;
    }
    if (wakeup) {
        wakeup();
    }
}

void SceneRunner::setMainThreadWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(queueMutex_);
    wakeup_ = std::move(wakeup);
}

// Zero means work is due now. While not animating the answer is infinity even with tasks queued,
// because tick would not run them.
double SceneRunner::secondsUntilNextWork() {
    if (!animating_) {
        return std::numeric_limits<double>::infinity();
    }
    {
        std::lock_guard lock(queueMutex_);
        if (!queue_.empty()) {
            return 0;
        }
    }
    if (actionManager_.hasActiveActions()) {
        return 0;
    }
    return scheduler_.secondsUntilNextFiring();
}

void SceneRunner::drainMainThreadQueue() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(queueMutex_);
        // Tasks run from a local list without the lock, so they may post more; those wait for the
        // next tick, and a task that reposts itself cannot hold up this one forever.
        tasks.swap(queue_);
    }
    for (auto& t : tasks) {
        t();
    }
}

} // namespace engine
