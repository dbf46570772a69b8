// The window's icon, from the icon the resource tree holds for the desktop's menus.
#pragma once

#include <SDL.h>

namespace desktop {

class WindowIcon {
public:
    static constexpr char FILE_NAME[] = "icons/hicolor/128x128/apps/tabrio.png";

    // Sets it once the resource root is known; a missing icon leaves the desktop's own
    // (and a log line).
    static void apply(SDL_Window* window);
};

} // namespace desktop
