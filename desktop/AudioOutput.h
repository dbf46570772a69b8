// SDL's audio, started once for the chalk and the effects alike: without a sound device
// the app says so once and stays silent.
#pragma once

namespace desktop {

class AudioOutput {
public:
    // True when SDL's audio is up (starting it on the first call). The first failure is
    // logged; later calls fail quietly.
    static bool start();
};

} // namespace desktop
