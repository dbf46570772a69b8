// The app's entry points that the runner and hosts call.
#pragma once

namespace engine {

struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application of the process, or null.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The frame changed size at run time (a resized window); the runner already has the
    // new size, so the visible area is the new one.
    virtual void applicationScreenSizeChanged() {}
    // The graphics context was lost and a new one is current: render targets are empty
    // and must be drawn again before anything reads or draws into them.
    virtual void applicationGraphicsContextLost() {}
    // The host is closing the app (its window was closed): the last moment to keep what
    // must survive. Not every platform calls it; a phone's app may just be killed.
    virtual void applicationWillTerminate() {}

    static void setSurfaceAttributes(const SurfaceAttributes& attrs);
    static SurfaceAttributes getSurfaceAttributes();
};

} // namespace engine
