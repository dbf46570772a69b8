// The kiosk's lock on closing: a request to close the window brings up the parental
// gate over everything on screen, and only its right answer lets the window close.
#pragma once

#include <functional>

namespace desktop {

class CloseGate {
public:
    // Drawn above the board and its own gates.
    static constexpr int Z_ORDER = 10000;

    // Shows the gate over the running scene, unless it is already showing; `close` runs
    // once the right key is touched. A wrong key or a touch beside the keypad only
    // takes the gate away.
    void ask(std::function<void()> close);
    bool isShowing() const { return showing_; }

private:
    bool showing_ = false;
};

} // namespace desktop
