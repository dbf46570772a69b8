/*
 * Turns the host's lifecycle calls into calls on the one board in the running scene. Launch sets
 * the design resolution and the image search paths first, then creates the board and runs its
 * scene. The later callbacks keep no pointer to the board: those that need it ask runningBoard()
 * again and skip the board's part when there is none. Going to the background and terminating both
 * cancel touches before they save, but only terminating waits for the write to end.
 */
#include "app/BoardApp.h"

#include "app/TabrioLayer.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "host/HostActivity.h"

#include <cstdlib>

// These three objects also serve as identities: chooseResource() returns a reference to one of
// them and searchPathsFor() recognises it by its address, so a copy must not be passed there.
const tagResource smallResource = {{480, 320}, "images-iphone"};
const tagResource mediumResource = {{1024, 768}, "images-ipad"};
const tagResource largeResource = {{2048, 1536}, "images-ipadhd"};

namespace {

constexpr engine::Size designResolution{1024, 768};
constexpr const char* commonDirectory = "images";
constexpr int FRAMES_PER_SECOND = 60;

int distance(const tagResource& r, float frameHeight) {
    return std::abs(static_cast<int>(r.size.height - frameHeight));
}

} // namespace

void BoardApp::initGLContextAttrs() {
    // The engine's own: 8-bit RGBA, a 24-bit depth and an 8-bit stencil buffer.
    setSurfaceAttributes(engine::SurfaceAttributes{});
}

bool BoardApp::applicationDidFinishLaunching() {
    auto& runner = engine::SceneRunner::instance();
    runner.setDisplayStats(false);
    runner.setAnimationInterval(1.0 / FRAMES_PER_SECOND);
    initMultipleResolutionSupport(runner);
    // Before anything is written: what a crash left half-written goes first.
    engine::FileUtils::removeStaleTemporaryFiles(
        engine::FileUtils::getInstance().getWritablePath());
    auto scene = engine::Scene::create();
    // Without a board the scene still runs, empty; runningBoard() then finds nothing and the
    // callbacks pass over it.
    if (auto board = TabrioLayer::create()) {
        scene->addChild(board);
    }
    runner.runWithScene(scene);
    host::HostActivity::setOnWindowFocusChanged(&BoardApp::windowFocusChanged);
    return true;
}

TabrioLayer* BoardApp::runningBoard() {
    // A host report may come while no runner exists. The pointer returned is borrowed from the
    // scene, so it is looked up for each use and not kept.
    auto* runner = engine::SceneRunner::existingInstance();
    engine::Scene* scene = runner ? runner->getRunningScene() : nullptr;
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* board = dynamic_cast<TabrioLayer*>(child.get())) {
            return board;
        }
    }
    return nullptr;
}

void BoardApp::windowFocusChanged(bool focused) {
    if (TabrioLayer* board = runningBoard()) {
        board->didBecomeActive(focused);
    }
}

void BoardApp::applicationScreenSizeChanged() {
    if (TabrioLayer* board = runningBoard()) {
        board->screenSizeChanged();
    }
}

void BoardApp::applicationGraphicsContextLost() {
    if (TabrioLayer* board = runningBoard()) {
        board->repairDrawingSurfaces();
    }
}

void BoardApp::applicationDidEnterBackground() {
    // A line still being drawn ends here, as a cancelled touch, so that it is in what is
    // written: the host need not report the finger's end first, or at all.
    engine::SceneRunner::instance().getEventDispatcher().cancelAllTouches();
    // Written now, on the worker: a backgrounded app may be killed without a word.
    if (TabrioLayer* board = runningBoard()) {
        board->saveBoardState();
    }
    engine::SceneRunner::instance().stopAnimation();
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
}

void BoardApp::applicationWillEnterForeground() {
    engine::SceneRunner::instance().startAnimation();
}

void BoardApp::applicationWillTerminate() {
    engine::SceneRunner::instance().getEventDispatcher().cancelAllTouches();
    if (TabrioLayer* board = runningBoard()) {
        board->finishSavingBoardState();
    }
}

// Finds the smallest of the three distances, then tests it from the largest set down, and that
// order settles ties. A height of 544 is 224 away from both the small and the medium set: large
// (992) does not match, medium does and is returned.
const tagResource& BoardApp::chooseResource(float frameHeight) {
    int dSmall = distance(smallResource, frameHeight);
    int dMedium = distance(mediumResource, frameHeight);
    int dLarge = distance(largeResource, frameHeight);
    int m = dMedium <= dLarge ? dMedium : dLarge;
    int best = m >= dSmall ? dSmall : m;
    if (best == dLarge) {
        return largeResource;
    }
    if (best == dMedium) {
        return mediumResource;
    }
    return smallResource;
}

// A picture missing from one set is looked for in the next smaller one: the medium set gives
// images-ipad, images-iphone, images.
std::vector<std::string> BoardApp::searchPathsFor(const tagResource& resource) {
    std::vector<std::string> paths;
    if (&resource == &largeResource) {
        paths = {largeResource.directory, mediumResource.directory};
    } else if (&resource == &mediumResource) {
        paths = {mediumResource.directory};
    }
    paths.push_back(smallResource.directory);
    paths.push_back(commonDirectory);
    return paths;
}

void BoardApp::initMultipleResolutionSupport(engine::SceneRunner& runner) {
    runner.setDesignResolutionSize(designResolution.width, designResolution.height);
    const tagResource& chosen = chooseResource(runner.getFrameSize().height);
    // The chosen set's height counts here, not the screen's: 1536 / 768 = 2 for the large set, 1
    // for the medium one.
    runner.setContentScaleFactor(chosen.size.height / designResolution.height);
    engine::FileUtils::getInstance().setSearchPaths(searchPathsFor(chosen));
    engine::logDebug("Used resolution for ressources %s is %dx%d", chosen.directory,
                     static_cast<int>(chosen.size.width), static_cast<int>(chosen.size.height));
}
