// Where the tools around the board rest for a screen shape. A 4:3 or wider screen keeps
// every tool where the board was designed to have it; a narrower one (square, portrait)
// stacks what would overlap: the sponge and the action bar in a row above the chalk
// tray, the writing group of the module picker under the math group (the title
// making way for it when there is no room beside it), scaled down only where a row is
// still wider than the board. Whatever leaves its designed place stays between the
// frame's side rails.
#pragma once

#include "engine/core/Geometry.h"

struct ToolSizes {
    engine::Size arrow;
    engine::Size chalks;
    engine::Size eraser;
    // The action bar's shown buttons, from the first to its right edge.
    engine::Size actions;
    engine::Size pickerOneRow;
    engine::Size pickerTwoRows;
    // The board's title, when it shows (zero otherwise).
    engine::Size title;
    // How far the picker's icons reach past its box's right edge.
    float pickerReach = 0;
};

// What the frame type asks of the tools: the action bar and the picker rest `inset` in
// from the right edge and `restY` up from the bottom (down from the top); a tool moved
// off its designed place stays `sideWood` clear of the left and right edges, off the
// frame's rails.
struct ToolFrame {
    float inset = 0;
    float restY = 0;
    float sideWood = 0;
};

struct ToolPlace {
    engine::Vec2 position;
    float scale = 1;
};

struct ToolLayout {
    // The board's title hangs from the screen's top edge, this far from its left edge.
    static constexpr float TITLE_X = 40;

    ToolPlace chalks;  // anchor (0, 0)
    ToolPlace eraser;  // anchor (0.5, 0)
    ToolPlace actions; // anchor (1, 0)
    ToolPlace picker;  // anchor (1, 1)
    bool pickerTwoRows = false;
    // False when the title had to make way for the picker.
    bool titleShown = true;
    // The band of the board left free between the tools at the bottom and the title and
    // picker at the top, for a learning module's own controls.
    float freeBottom = 0;
    float freeTop = 0;
    // Where the action bar rests, the tool under a module's controls at the bottom right.
    engine::Rect actionsBox;

    static ToolLayout compute(engine::Size visible, const ToolSizes& sizes, const ToolFrame& frame);
};
