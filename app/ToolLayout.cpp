#include "app/ToolLayout.h"

#include <algorithm>

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float TRAY_X = 60;
// Between tools side by side, and from the screen's edge on a narrow screen.
constexpr float GAP = 8;
constexpr float EDGE = 10;
// The sponge sinks by a fifth of its width when it is not the tool; a row above the
// tray leaves it that room.
constexpr float SPONGE_SINK = 0.2f;
// The module picker is not shrunk further than this to stand beside the title.
constexpr float MIN_PICKER_SCALE = 0.75f;

bool apart(const Rect& a, const Rect& b) {
    return a.maxX() + GAP <= b.minX() || b.maxX() + GAP <= a.minX() || a.maxY() <= b.minY() ||
           b.maxY() <= a.minY();
}

bool within(const Rect& r, Size visible) {
    return r.minX() >= 0 && r.maxX() <= visible.width && r.minY() >= 0 &&
           r.maxY() <= visible.height;
}

float fit(float room, float width) {
    return width > 0 ? std::min(1.0f, room / width) : 1.0f;
}

// Between the side rails, and never against the screen's edge.
struct Face {
    float left, right;
};

Face faceOf(Size visible, const ToolFrame& frame) {
    float wood = std::max(EDGE, frame.sideWood);
    return {wood, visible.width - wood};
}

// The bottom row as designed when nothing in it overlaps; else the tray scaled between
// the rails, with the sponge and the action bar side by side above it.
void layOutBottom(ToolLayout& out, Size visible, const ToolSizes& sizes, const ToolFrame& frame,
                  Face face) {
    const float W = visible.width;
    const float inset = frame.inset, restY = frame.restY;
    out.chalks.position = {TRAY_X, 0};
    out.eraser.position = {W / 2, 0};
    out.actions.position = {W - inset, restY};

    Rect arrow(0, 0, sizes.arrow.width, sizes.arrow.height);
    Rect tray(TRAY_X, 0, sizes.chalks.width, sizes.chalks.height);
    Rect sponge(W / 2 - sizes.eraser.width / 2, 0, sizes.eraser.width, sizes.eraser.height);
    Rect bar(W - inset - sizes.actions.width, restY, sizes.actions.width, sizes.actions.height);
    bool rowFits = apart(tray, sponge) && apart(sponge, bar) && apart(tray, bar) &&
                   apart(arrow, bar) && within(bar, visible);
    float bottomTop = std::max({tray.maxY(), sponge.maxY(), bar.maxY()});
    if (!rowFits) {
        out.chalks.scale = fit(face.right - TRAY_X, sizes.chalks.width);
        float trayTop = sizes.chalks.height * out.chalks.scale;
        // Sponge and action bar side by side above the tray: from the tray's start when
        // there is room, else from rail to rail, scaled together if still too wide.
        float both = sizes.eraser.width + GAP + sizes.actions.width;
        float left = TRAY_X, right = std::min(W - inset, face.right);
        if (right - left < both) {
            left = face.left;
            right = face.right;
        }
        float s = fit(right - left, both);
        float y = trayTop + SPONGE_SINK * sizes.eraser.width * s + GAP;
        out.eraser = {{left + sizes.eraser.width * s / 2, y}, s};
        out.actions = {{right, y}, s};
        bottomTop = y + std::max(sizes.eraser.height, sizes.actions.height) * s;
    }
    out.freeBottom = bottomTop;
    float barScale = out.actions.scale;
    out.actionsBox =
        Rect(out.actions.position.x - sizes.actions.width * barScale, out.actions.position.y,
             sizes.actions.width * barScale, sizes.actions.height * barScale);
}

// The picker in one row right of the title; else in two rows, below the title when they
// would meet it, scaled when a row is wider than the board.
void layOutTop(ToolLayout& out, Size visible, const ToolSizes& sizes, const ToolFrame& frame,
               Face face) {
    const float W = visible.width, H = visible.height;
    out.picker.position = {W - frame.inset, H - frame.restY};
    Rect title(ToolLayout::TITLE_X, H - sizes.title.height, sizes.title.width, sizes.title.height);
    bool titleShown = sizes.title.width > 0 && sizes.title.height > 0;
    out.titleShown = titleShown;
    auto pickerBox = [&](Size size, Vec2 topRight, float scale) {
        return Rect(topRight.x - size.width * scale, topRight.y - size.height * scale,
                    size.width * scale, size.height * scale);
    };
    Rect one = pickerBox(sizes.pickerOneRow, out.picker.position, 1);
    if (within(one, visible) && one.maxX() + sizes.pickerReach <= W && one.minX() >= face.left &&
        (!titleShown || apart(one, title))) {
        out.freeTop = std::min(one.minY(), titleShown ? title.minY() : H);
        return;
    }
    // Two rows right of the title while they keep most of their size there; else the
    // title, which is only the board's name, makes way for them. Where they do not fit
    // at full size from their designed corner they take the whole width between the
    // rails.
    out.pickerTwoRows = true;
    Vec2 corner = out.picker.position;
    float widest = face.right - sizes.pickerReach;
    float right = std::min(corner.x, widest);
    if (right - sizes.pickerTwoRows.width < face.left) {
        right = widest;
    }
    float scale = fit(right - face.left, sizes.pickerTwoRows.width);
    if (titleShown) {
        float beside = fit(right - title.maxX() - GAP, sizes.pickerTwoRows.width);
        if (beside >= MIN_PICKER_SCALE) {
            scale = beside;
        } else {
            out.titleShown = false;
        }
    }
    corner.x = right;
    out.picker = {corner, scale};
    Rect two = pickerBox(sizes.pickerTwoRows, corner, scale);
    out.freeTop = std::min(two.minY(), out.titleShown ? title.minY() : H);
}

} // namespace

ToolLayout ToolLayout::compute(Size visible, const ToolSizes& sizes, const ToolFrame& frame) {
    ToolLayout out;
    Face face = faceOf(visible, frame);
    layOutBottom(out, visible, sizes, frame, face);
    layOutTop(out, visible, sizes, frame, face);
    return out;
}
