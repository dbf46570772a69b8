// The window's OpenGL ES 2 context for the GLES2 renderer: asked of SDL with the
// attributes the board needs (RGBA8, depth 24, stencil 8), so that frames are drawn on
// the GPU straight into the window.
#pragma once

#include "engine/render/gles2/GlContext.h"

#include <SDL.h>

namespace desktop {

class SdlGlContext : public engine::gles2::GlContext {
public:
    // Before the window is made: an ES 2.0 context with those buffers.
    static void askForEs2();
    // Makes a context of `window` current; a lost one is made again the same way.
    static engine::gles2::GlContextFactory factoryFor(SDL_Window* window);
    ~SdlGlContext() override;
    void makeCurrent() override {
        if (SDL_GL_GetCurrentContext() != context_) {
            SDL_GL_MakeCurrent(window_, context_);
        }
    }

private:
    SdlGlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    SDL_Window* window_;
    SDL_GLContext context_;
};

} // namespace desktop
