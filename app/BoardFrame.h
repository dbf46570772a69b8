// The board's frames as the generated pictures draw them: each frame type's picture and
// how it stretches, the thickness of its side rails, where it has the action bar and the
// module picker rest, and whether it shows the title.
#pragma once

#include "app/ToolLayout.h"

struct BoardFrame {
    // Empty for the board without a frame.
    const char* picture;
    // The nine-slice caps as fractions of the picture: the wood and its corners keep
    // their size, the rails stretch.
    float capX, capY;
    ToolFrame tools;
    // Its top rail carries the board's title.
    bool title;
};

// The frame of a stored frame type; the large one for a type not known.
const BoardFrame& boardFrameFor(int frameType);
