/*
 * Sets up and tears down a module over the board, and builds its glyph pictures. initContent
 * leaves the object accepting no kind, so a derived module calls it first and then raises its own
 * accept flag, on which isValidType depends. The pictures build on one another: createWord lays
 * out sprites from createCharacter, and createNumber uses one or the other by the number of
 * digits. The glyph code keeps no module state, and glyph sizes follow the screen's visible height
 * at the time of the call.
 */
#include "modules/Modules.h"

#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "modules/GlyphMetrics.h"

#include <algorithm>
#include <cstdint>
#include <random>

using engine::Node;
using engine::Ptr;
using engine::Sprite;

bool Modules::initContent(int width, int height, Node* host) {
    type_ = Kind::None;
    acceptsMath_ = false;
    acceptsWriting_ = false;
    host_ = host;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
    room_ = ModuleRoom{};
    room_.top = static_cast<float>(height);
    return true;
}

void Modules::cancel() {
    removeAllChildrenWithCleanup(true);
    // Cleared before leaving the parent, because no member may be touched once that call has
    // destroyed the module.
    host_ = nullptr;
    if (getParent()) {
        removeFromParentAndCleanup(true); // may destroy this module
    }
}

bool Modules::isMathType(Kind type) {
    // The ranges here and in isWritingsType rest on the numeric values of ModuleType, so
    // reordering that enum changes which kinds are accepted.
    int v = static_cast<int>(type);
    return v >= 1 && v <= 4;
}

bool Modules::isWritingsType(Kind type) {
    int v = static_cast<int>(type);
    return v >= 5 && v <= 8;
}

bool Modules::isValidType(Kind type) const {
    return (acceptsMath_ && isMathType(type)) || (acceptsWriting_ && isWritingsType(type));
}

void Modules::needToClear() const {
    if (onNeedToClear_) {
        onNeedToClear_();
    }
}

unsigned Modules::rand_interval(unsigned min, unsigned max) {
    if (min > max) {
        engine::log("Modules: rand_interval(%u, %u) has its bounds reversed", min, max);
        std::swap(min, max);
    }
    std::random_device device("default");
    std::mt19937 generator(device());
    // Wide enough for every unsigned bound.
    std::uniform_int_distribution<int64_t> distribution(min, max);
    return static_cast<unsigned>(distribution(generator));
}

float Modules::screenScale() {
    return engine::SceneRunner::instance().getVisibleSize().height / 768.0f;
}

Ptr<Sprite> Modules::createCharacter(char c, bool capital, bool cursive, float height,
                                     bool placeOnLine) {
    std::string name = GlyphMetrics::imageName(c, capital, cursive, GlyphMetrics::isFrenchDevice());
    if (name.empty()) {
        return nullptr;
    }
    Ptr<Sprite> sprite = Sprite::create(name);
    if (!sprite) {
        return nullptr;
    }
    float s = screenScale();
    // On a screen 1536 points high s is 2, so a height of 80 gives a target of 160; the scale
    // below is uniform, so the width follows.
    float target = (height > 0 ? height : GlyphMetrics::defaultHeight(c, cursive)) * s;
    sprite->setAnchorPoint({0, 0});
    float own = sprite->getContentSize().height;
    if (own > 0) {
        sprite->setScale(target / own);
    }
    // Through unsigned char, so that a character above 127 does not give a negative tag.
    sprite->setTag(static_cast<unsigned char>(c));
    if (placeOnLine) {
        sprite->setPosition(
            GlyphMetrics::LINE_X,
            (GlyphMetrics::lineY(c, cursive) - GlyphMetrics::lineOffset(c, capital, cursive)) * s);
    }
    return sprite;
}

Ptr<Node> Modules::createWord(const std::string& text, bool cursive, float height, bool placeOnLine,
                              float spacing) {
    Ptr<Node> word = Node::create();
    float minX = 0, minY = 0, maxTop = 0, width = 0;
    bool first = true;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each glyph is first stood on the ruling, even for a word that will not be, because this
        // gives the glyphs their heights relative to one another.
        Ptr<Sprite> glyph = createCharacter(text[i], i == 0, cursive, height, true);
        if (!glyph) {
            continue;
        }
        engine::Vec2 p = glyph->getPosition();
        engine::Size box = glyph->getBoundingBox().size;
        minX = first ? p.x : std::min(minX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxTop = first ? p.y + box.height : std::max(maxTop, p.y + box.height);
        first = false;
        width += box.width + (i > 0 ? spacing : 0);
        word->addChild(glyph);
    }
    word->setContentSize({width, maxTop - minY});
    if (placeOnLine) {
        word->setAnchorPoint({0, 0});
        word->setPosition(minX, minY);
    }
    float cursor = 0;
    for (const auto& child : word->getChildren()) {
        // Subtracting minY makes positions local to the node: glyphs at y 300 and 280 end at 20
        // and 0. With widths 30 and 40 and spacing 2, they start at x 0 and 32.
        child->setPosition(cursor, child->getPositionY() - minY);
        cursor += child->getBoundingBox().size.width + spacing;
    }
    return word;
}

Ptr<Node> Modules::createNumber(unsigned n, float height) {
    if (n <= 9) {
        return createCharacter(static_cast<char>('0' + n), false, false, height, false);
    }
    return createWord(std::to_string(n), false, height, false, 7);
}
