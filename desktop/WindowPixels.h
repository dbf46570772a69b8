// The frame into the window's surface: the engine keeps the frame bottom row first as
// opaque premultiplied RGBA bytes; the window's surface is top row first, in whatever
// pixel format the display has.
#pragma once

#include "engine/render/PixelRect.h"

#include <SDL.h>
#include <cstdint>

namespace desktop {

// Copies `rect` (y up) of the width x height `frame` into `surface`, a surface of the
// same size, and returns where it landed there (y down). `rect` lies inside the frame.
SDL_Rect copyFrameRect(const uint8_t* frame, int width, int height, const engine::PixelRect& rect,
                       SDL_Surface& surface);

} // namespace desktop
