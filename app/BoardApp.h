// The single application object: fixes the surface, frame rate, design resolution and
// image set at launch, shows the board scene, and pauses the loop in the background.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/runner/Application.h"
#include "engine/runner/SceneRunner.h"

#include <string>
#include <vector>

// One set of image assets and the screen it was drawn for.
struct tagResource {
    engine::Size size;
    char directory[100];
};

extern const tagResource smallResource;
extern const tagResource mediumResource;
extern const tagResource largeResource;

class TabrioLayer;

class BoardApp : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

    // Design resolution, image set by frame height, content scale factor, search paths.
    static void initMultipleResolutionSupport(engine::SceneRunner& runner);
    // The set whose height is nearest to `frameHeight`; ties go to the larger set.
    static const tagResource& chooseResource(float frameHeight);
    // The host's window-focus report, handed to the board screen of the running scene.
    static void windowFocusChanged(bool focused);
    // The board lays itself out again at the new visible size.
    void applicationScreenSizeChanged() override;
    // The board draws its latest drawing again into its emptied canvas.
    void applicationGraphicsContextLost() override;
    // The board screen of the running scene, or null.
    static TabrioLayer* runningBoard();
    // Directories searched for images with that set, in order.
    static std::vector<std::string> searchPathsFor(const tagResource& resource);
};
