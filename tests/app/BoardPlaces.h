// What the board's layout tests ask of a control: its box on the board, whether it shows,
// and whether two boxes overlap; where a picture's chalk and the ruling's margin lie.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace test {

// Edges that meet do not overlap.
constexpr float PLACE_SLACK = 0.01f;

// The node's box in the board's own points.
inline engine::Rect boxOnBoard(const engine::Node& node, const engine::Node& board) {
    engine::Rect box =
        node.getNodeToWorldTransform().applyToRect(engine::Rect({0, 0}, node.getContentSize()));
    box.origin = box.origin - board.getPosition();
    return box;
}

// Visible, and so are all its parents.
inline bool isShown(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() - PLACE_SLACK && b.minX() < a.maxX() - PLACE_SLACK &&
           a.minY() < b.maxY() - PLACE_SLACK && b.minY() < a.maxY() - PLACE_SLACK;
}

// The box on the board of the sprite's texels that are not clear: the chalk of a picture
// that holds room around it. Empty when there is none.
inline engine::Rect inkBoxOnBoard(const engine::Sprite& sprite, const engine::Node& board) {
    const engine::Texture* texture = sprite.getTexture();
    if (!texture || !texture->getData()) {
        return {};
    }
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = texture->row(y);
        for (int x = 0; x < w; ++x) {
            if (row[size_t(x) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    // Rows count up from the bottom, as the sprite's own points do.
    const engine::Size own = texture->getContentSize();
    const engine::Vec2 shown = sprite.getTextureRect().origin;
    const float sx = own.width / w, sy = own.height / h;
    engine::Rect ink(x0 * sx - shown.x, y0 * sy - shown.y, (x1 + 1 - x0) * sx, (y1 + 1 - y0) * sy);
    engine::Rect box = sprite.getNodeToWorldTransform().applyToRect(ink);
    box.origin = box.origin - board.getPosition();
    return box;
}

// The column of w x h RGBA rows that is most redder than grey over every row (the white
// lines of a ruling cross its red margin), and that redness; column -1 where none is.
template <typename RowAt> std::pair<int, long> reddestColumn(int w, int h, RowAt rowAt) {
    int reddest = -1;
    long most = 0;
    for (int x = 0; x < w; ++x) {
        long red = 0;
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = rowAt(y) + size_t(x) * 4;
            red += std::max(0, p[0] - std::max(p[1], p[2]));
        }
        if (red > most) {
            most = red;
            reddest = x;
        }
    }
    return {reddest, most};
}

// Across the board, the middle of the red column of the ruling the sprite shows, found in
// its picture's texels; empty for a ruling without one or with it outside the part shown.
inline std::optional<float> rulingMarginOnBoard(const engine::Sprite& ruling,
                                                const engine::Node& board) {
    const engine::Texture* texture = ruling.getTexture();
    if (!texture || !texture->getData()) {
        return std::nullopt;
    }
    auto [reddest, most] = reddestColumn(texture->getPixelsWide(), texture->getPixelsHigh(),
                                         [&](int y) { return texture->row(y); });
    // A faint chalk line still reddens every row of its column.
    if (reddest < 0 || most < texture->getPixelsHigh() * 8L) {
        return std::nullopt;
    }
    const engine::Rect& shown = ruling.getTextureRect();
    float across = (reddest + 0.5f) * texture->getContentSize().width / texture->getPixelsWide();
    if (across < shown.minX() || across > shown.maxX()) {
        return std::nullopt;
    }
    engine::Vec2 at = ruling.getNodeToWorldTransform().apply({across - shown.minX(), 0});
    return at.x - board.getPosition().x;
}

} // namespace test
