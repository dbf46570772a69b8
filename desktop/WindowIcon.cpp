/*
 * Loads the icon image, converts its pixels to straight alpha in a private copy and hands them to
 * SDL as the window's icon.
 */
#include "desktop/WindowIcon.h"

#include "engine/platform/Log.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <vector>

namespace desktop {

void WindowIcon::apply(SDL_Window* window) {
    engine::Ptr<engine::Image> icon = engine::Image::createFromFile(FILE_NAME);
    if (!icon) {
        engine::log("window: no icon %s", FILE_NAME);
        return;
    }
    // SDL takes straight alpha; the engine keeps its pixels premultiplied.
    std::vector<uint8_t> straight(icon->getData(), icon->getData() + icon->getDataSize());
    for (size_t i = 0; i + 3 < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        // Fully transparent pixels are skipped to avoid dividing by zero, opaque ones because
        // nothing would change. With alpha 128, a stored 64 becomes (16320 + 64) / 128 = 128.
        for (size_t c = 0; a && a < 255 && c < 3; ++c) {
            straight[i + c] =
                static_cast<uint8_t>(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
        }
    }
    // The surface borrows the vector's memory, so `straight` must outlive it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), icon->getWidth(), icon->getHeight(), 32,
                                           icon->getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::log("window: cannot make the icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace desktop
