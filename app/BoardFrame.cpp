#include "app/BoardFrame.h"

#include "settings/Settings.h"

namespace {

// The rails' thickness is the pictures' own (40 points at the sides of the large frame,
// 22 all round the small one); the action bar's and the picker's places are the board's
// design: the large frame's rails are broad enough to carry them.
constexpr BoardFrame NO_FRAME{"", 0, 0, {35, 0, 0}, false};
constexpr BoardFrame SMALL_FRAME{"background_border_small.png", 0.05f, 0.05f, {30, 30, 22}, false};
constexpr BoardFrame LARGE_FRAME{"background_border.png", 0.08f, 0.1f, {35, 0, 40}, true};

} // namespace

const BoardFrame& boardFrameFor(int frameType) {
    switch (frameType) {
    case Settings::FRAME_NONE:
        return NO_FRAME;
    case Settings::FRAME_SMALL:
        return SMALL_FRAME;
    default:
        return LARGE_FRAME;
    }
}
