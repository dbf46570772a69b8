// Display, config (RGBA8, depth 24, stencil 8; Mesa finds none without the pbuffer bit)
// and a context asked for ES 2.0. The display stays initialised for the process: EGL
// counts no references, and another context may still use it. Where the surfaceless
// platform or surfaceless contexts are missing, the default display and a 1 x 1 pbuffer
// stand in: frames are framebuffer objects either way.
#include "engine/render/gles2/EglContext.h"

#include "engine/platform/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine::gles2 {

// Tries the surfaceless platform, then the default display, and returns with the new context
// current on the calling thread. The three handles are stored only on success; makeCurrent and the
// destructor rely on them, and a null surface_ means the context runs without one.
std::unique_ptr<EglContext> EglContext::create() {
    EGLint major = 0, minor = 0;
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            log("GLES2: no EGL device (error 0x%x)", eglGetError());
            return nullptr;
        }
    }
    // The sizes are minimums: EGL may pick a config with more bits.
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_STENCIL_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The API is bound first because eglCreateContext makes a context of whichever API is bound.
    // eglChooseConfig succeeds even when nothing matches, so the count is checked too.
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(display, attributes, &config, 1, &found) || found == 0) {
        log("GLES2: no RGBA8 ES 2 config (error 0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    EGLSurface surface = EGL_NO_SURFACE;
    // First try without a surface; the pbuffer is made only when a context exists but this was
    // refused.
    bool current = context != EGL_NO_CONTEXT &&
                   eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    if (context != EGL_NO_CONTEXT && !current) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        current = surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context);
    }
    if (!current) {
        // Logged before the clean-up, since eglGetError reports on the latest EGL call and the
        // destroy calls would replace the error.
        log("GLES2: cannot make an ES 2 context current (error 0x%x)", eglGetError());
        if (surface != EGL_NO_SURFACE) {
            eglDestroySurface(display, surface);
        }
        if (context != EGL_NO_CONTEXT) {
            eglDestroyContext(display, context);
        }
        return nullptr;
    }
    std::unique_ptr<EglContext> made(new EglContext());
    made->display_ = display;
    made->context_ = context;
    made->surface_ = surface;
    return made;
}

void EglContext::makeCurrent() {
    // Called before much of the GL work, so the switch is skipped when this context is already the
    // thread's current one.
    if (eglGetCurrentContext() != context_) {
        EGLSurface surface = surface_ ? surface_ : EGL_NO_SURFACE;
        eglMakeCurrent(display_, surface, surface, context_);
    }
}

EglContext::~EglContext() {
    // EGL puts off destroying a context or surface while it is current, so the thread lets go
    // first. The thread then has no current context until some makeCurrent.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) {
        eglDestroySurface(display_, surface_);
    }
    eglDestroyContext(display_, context_);
}

} // namespace engine::gles2
