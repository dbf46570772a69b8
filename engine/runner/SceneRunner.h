// Owns the frame loop: the running scene, the design resolution and visible area, the
// scheduler, actions and touch dispatch, and the queue of tasks for the main thread.
#pragma once

#include "engine/action/ActionManager.h"
#include "engine/action/Scheduler.h"
#include "engine/core/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Image.h"
#include "engine/runner/BackgroundWorker.h"
#include "engine/scene/Scene.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class FramePainter;
struct FrameStats;
class RenderBackend;

class SceneRunner {
public:
    // Created on first use; tests destroy it between runs.
    static SceneRunner& instance();
    static SceneRunner* existingInstance();
    static void destroyInstance();

    // --- screen -----------------------------------------------------------------------
    void setFrameSize(Size pixels);
    // A new frame size while running: the application is told, so it can lay its scene
    // out again, and the next frame is drawn whole at the new size.
    void resizeFrame(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    // No-border fitting: the design area is scaled uniformly by the larger of the two
    // ratios, centred, and whatever overflows the frame is cut off.
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design point.
    float getFrameScale() const;
    // Design points to frame pixels (y up from the bottom of the frame).
    Affine getViewTransform() const;
    // What the scene is drawn from: the view transform at the frame's density.
    DrawContext getFrameDrawContext() const;
    // A host's window pixel (y down from the top) to design points.
    Vec2 convertFramePixelToPoint(Vec2 pixel) const;
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float f) { contentScaleFactor_ = f; }

    // --- loop -------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    void runWithScene(const Ptr<Scene>& scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // A host's own node tree (toasts, a busy indicator) drawn above the running scene in
    // design points. It is not part of the scene: it takes no touches and is not dumped.
    void setHostOverlay(const Ptr<Node>& overlay) { hostOverlay_ = overlay; }
    Node* getHostOverlay() const { return hostOverlay_.get(); }
    void endScene();

    // One frame: drain the main-thread queue, then timers and actions. Does nothing
    // while the animation loop is stopped. Hosts call drawFrame() after it.
    void tick(float dt);
    uint64_t getFrameCount() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

    // Safe from any thread; runs at the start of a later frame on the main thread.
    void postToMainThread(std::function<void()> task);
    // Called (on the posting thread) after every post, so a host sleeping between
    // frames wakes up for the task.
    void setMainThreadWakeup(std::function<void()> wakeup);
    // Time until a frame has work to do: 0 while actions run, a per-frame timer is
    // scheduled or tasks are queued; infinity when nothing is pending or the animation
    // loop is stopped.
    double secondsUntilNextWork();
    // The main thread is the one that created the runner.
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // --- frames -----------------------------------------------------------------------
    // Draws the running scene into the frame buffer (frame size, rows bottom-up, black
    // behind) through the view transform, redrawing only what changed since the last
    // frame. False when nothing changed and no pixel was drawn.
    bool drawFrame();
    // The last frame drawn, top row first (a frame is drawn first if none was yet).
    Ptr<Image> captureFrame();
    // The frame buffer for a host to show: frame size, premultiplied RGBA8, bottom row
    // first; null before the first frame. getFrameStats().lastFrameRects says what the
    // last frame that drew changed.
    const uint8_t* getFramePixels() const;
    // Frames drawn and pixels redrawn (FramePainter.h).
    const FrameStats& getFrameStats() const;
    // As on a phone put to sleep: every render target's texture loses its handle and
    // pixels, and the next frame is drawn whole. The backend decides the rest (GLES2
    // destroys its context and reads the textures of files again). The application is
    // told at once.
    void loseGraphicsContext();
    // What draws frames and render targets: the software backend unless a host sets
    // another, before anything is drawn.
    RenderBackend& getRenderBackend() { return *backend_; }
    void setRenderBackend(std::unique_ptr<RenderBackend> backend);

    // --- background work ----------------------------------------------------------------
    // Runs `task` on the one background thread; it reports back with postToMainThread.
    void runInBackground(std::function<void()> task) { worker_.post(std::move(task)); }
    // Returns once every background task posted so far has finished.
    void waitForBackgroundWork() { worker_.waitIdle(); }
    // On (the default), a frame first waits for the background work posted before it, so
    // its results are reported in the very next frame, the same in every run; a host
    // drawing to a screen in real time may turn that off.
    void setFrameWaitsForBackgroundWork(bool wait) { frameWaitsForBackground_ = wait; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }

    ~SceneRunner();

private:
    SceneRunner();
    void drainMainThreadQueue();

    Size frameSize_{1024, 768};
    Size designSize_{1024, 768};
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool displayStats_ = false;
    uint64_t frames_ = 0;
    double totalTime_ = 0;

    // Before everything that may hold textures: they tell it when they go.
    std::unique_ptr<RenderBackend> backend_;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;
    Ptr<Scene> runningScene_;
    Ptr<Node> hostOverlay_;

    std::thread::id mainThread_ = std::this_thread::get_id();
    std::mutex queueMutex_;
    std::deque<std::function<void()>> queue_;
    std::function<void()> wakeup_;

    std::unique_ptr<FramePainter> framePainter_;
    bool frameWaitsForBackground_ = true;
    // Last: joined first when the runner goes, while the queue it reports to still exists.
    BackgroundWorker worker_;
};

} // namespace engine
