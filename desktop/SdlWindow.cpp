/*
 * Opens the window, tracks its drawable size and shows frames by one of two paths, fixed by the
 * renderer chosen in open. On the software path upload gathers copied rectangles in uploaded_, and
 * present shows and clears them; on the GLES2 path that list stays empty. A successful open comes
 * before other calls, and fitDrawable must run after each resize, because upload and toPixels rely
 * on the size it stored.
 */
#include "desktop/SdlWindow.h"

#include "desktop/SdlGlContext.h"
#include "desktop/WindowPixels.h"
#include "engine/render/gles2/Gles2Backend.h"
#include "engine/runner/SceneRunner.h"

#include <algorithm>

namespace desktop {
namespace {

const char* const TITLE = "Tabrio";
// Smaller than this, the board's tools would crowd out the drawing.
constexpr int MIN_WIDTH = 640;
constexpr int MIN_HEIGHT = 480;

} // namespace

SdlWindow::~SdlWindow() {
    // Null if open never ran or SDL made no window. The surface goes with the window and is not
    // freed separately.
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

bool SdlWindow::open(const Options& o, std::string& error) {
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                   (o.fullscreen || o.kiosk ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    gles2_ = o.renderer == Options::Renderer::Gles2;
    if (gles2_) {
        SdlGlContext::askForEs2();
        flags |= SDL_WINDOW_OPENGL;
    }
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, MIN_WIDTH, MIN_HEIGHT);
    if (o.kiosk) {
        // The desktop's shortcuts (switching windows, closing) reach the app instead.
        SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    }
    // On failure here window_ stays set, and the destructor still destroys it.
    return fitDrawable(error);
}

bool SdlWindow::fitDrawable(std::string& error) {
    if (gles2_) {
        // The GLES2 renderer draws into the window's own framebuffer.
        SDL_GL_GetDrawableSize(window_, &pixelsWide_, &pixelsHigh_);
        return true;
    }
    // After a resize SDL gives a new surface, whose pixels are not the frame's yet.
    surface_ = SDL_GetWindowSurface(window_);
    surfaceIsStale_ = true;
    // Rectangles waiting from the old surface may lie outside the new one.
    uploaded_.clear();
    if (!surface_ || surface_->w <= 0 || surface_->h <= 0) {
        error = SDL_GetError();
        return false;
    }
    pixelsWide_ = surface_->w;
    pixelsHigh_ = surface_->h;
    return true;
}

bool SdlWindow::isFullscreen() const {
    // The desktop fullscreen flag contains this bit, so the test covers that mode too.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

engine::Vec2 SdlWindow::toPixels(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // In a window 800 points and 1600 pixels wide, x = 100 gives 100 * 1600 / 800 = 200. The max
    // avoids dividing by zero.
    return {x * pixelsWide_ / std::max(w, 1), y * pixelsHigh_ / std::max(h, 1)};
}

void SdlWindow::upload(const uint8_t* frame, const std::vector<engine::PixelRect>& changed) {
    if (gles2_) {
        auto* gpu = dynamic_cast<engine::Gles2Backend*>(
            &engine::SceneRunner::instance().getRenderBackend());
        if (gpu) {
            gpu->presentFrame(pixelsWide_, pixelsHigh_);
        }
        return;
    }
    if (!frame) {
        surfaceIsStale_ = true;
        return;
    }
    const engine::PixelRect whole{0, 0, pixelsWide_, pixelsHigh_};
    if (surfaceIsStale_) {
        surfaceIsStale_ = false;
        // Replaces any waiting rectangles, since the whole frame covers them.
        uploaded_.assign(1, copyFrameRect(frame, pixelsWide_, pixelsHigh_, whole, *surface_));
        return;
    }
    for (const engine::PixelRect& r : changed) {
        // Keeps the copy inside the frame: at 640 pixels wide, columns 620 to 660 are cut to 620
        // to 640.
        engine::PixelRect in = r.intersection(whole);
        if (!in.isEmpty()) {
            uploaded_.push_back(copyFrameRect(frame, pixelsWide_, pixelsHigh_, in, *surface_));
        }
    }
}

void SdlWindow::present(bool all) {
    if (gles2_) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    if (all) {
        SDL_UpdateWindowSurface(window_);
    } else if (!uploaded_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, uploaded_.data(), int(uploaded_.size()));
    }
    // A full update has shown these as well, so both branches drop them.
    uploaded_.clear();
}

} // namespace desktop
