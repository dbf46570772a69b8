#include "desktop/AudioOutput.h"

#include "engine/platform/Log.h"

#include <SDL.h>

namespace desktop {

bool AudioOutput::start() {
    // The subsystem stays up until the window host quits SDL.
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        return true;
    }
    static bool reported = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        return true;
    }
    if (!reported) {
        reported = true;
        engine::log("sound: no audio output (%s); the app stays silent", SDL_GetError());
    }
    return false;
}

} // namespace desktop
