/*
 * Chooses the context attributes, then supplies a factory that creates a context for one window,
 * makes it current and wraps it in an object that deletes it when destroyed. SDL reads these
 * attributes when it creates the window, so setting them later has no effect on it.
 */
#include "desktop/SdlGlContext.h"

#include "engine/platform/Log.h"

namespace desktop {

void SdlGlContext::askForEs2() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

engine::gles2::GlContextFactory SdlGlContext::factoryFor(SDL_Window* window) {
    // Only the raw pointer is captured, so the window must still exist whenever the factory is
    // called.
    return [window]() -> std::unique_ptr<engine::gles2::GlContext> {
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            engine::log("GLES2: the window has no OpenGL ES 2 context (%s)", SDL_GetError());
            return nullptr;
        }
        SDL_GL_MakeCurrent(window, context);
        // Swaps wait for the screen, which paces the window loop.
        SDL_GL_SetSwapInterval(1);
        // The constructor is private, out of reach of std::make_unique.
        return std::unique_ptr<engine::gles2::GlContext>(new SdlGlContext(window, context));
    };
}

SdlGlContext::~SdlGlContext() {
    SDL_GL_DeleteContext(context_);
}

} // namespace desktop
