// The SDL window the frame is shown in. With the software renderer the rectangles a frame
// redrew are copied, turned to the window's row order, into the window's own surface and
// only they are put on the screen; with the GLES2 renderer the GPU copies the frame into
// the window's context and the buffers are swapped.
#pragma once

#include "desktop/CommandLine.h"
#include "engine/core/Geometry.h"
#include "engine/render/PixelRect.h"

#include <SDL.h>
#include <string>
#include <vector>

namespace desktop {

class SdlWindow {
public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    bool open(const Options& options, std::string& error);
    // Takes the drawable's size in pixels (more than the window's points on a high-DPI
    // screen) and, for the software frame, the window's surface at that size. False when
    // SDL cannot give them.
    bool fitDrawable(std::string& error);

    bool isFullscreen() const;
    void setFullscreen(bool on);
    // Window coordinates (points) to drawable pixels.
    engine::Vec2 toPixels(float x, float y) const;

    // Copies what `changed` says of the software `frame` (drawable size, bottom row first;
    // null with the GLES2 renderer, or while the frame is not the window's size) into the
    // window. A surface that is new or missed a frame takes the whole of the next one.
    void upload(const uint8_t* frame, const std::vector<engine::PixelRect>& changed);
    // Puts what was uploaded since the last present on the screen, or all of it.
    void present(bool all);
    // With the GLES2 renderer the swap waits for the screen; the surface's present does not.
    bool presentWaitsForScreen() const { return gles2_; }

    SDL_Window* sdl() const { return window_; }
    bool gles2() const { return gles2_; }
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }

private:
    SDL_Window* window_ = nullptr;
    // Not owned: SDL keeps the window's surface, and makes it again after a resize.
    SDL_Surface* surface_ = nullptr;
    bool surfaceIsStale_ = true;
    std::vector<SDL_Rect> uploaded_;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    bool gles2_ = false;
};

} // namespace desktop
