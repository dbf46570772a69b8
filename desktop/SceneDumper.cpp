/*
 * Walks a scene graph depth first and writes it as indented JSON, each parent's members before its
 * children. One writer and one origin are handed down the recursion, so boxes at every depth are
 * in the same coordinates. Fractional values go through writeNumber, which turns infinities and
 * NaN into null, so a degenerate transform still gives valid JSON.
 */
#include "desktop/SceneDumper.h"

#include "desktop/JsonNumber.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace desktop {
namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void pair(Writer& w, const char* key, float a, float b) {
    w.Key(key);
    w.StartArray();
    writeNumber(w, a);
    writeNumber(w, b);
    w.EndArray();
}

// Passing the length keeps a NUL inside the value from ending it early.
void text(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void node(Writer& w, engine::Node* n, engine::Vec2 origin) {
    w.StartObject();
    w.Key("type");
    w.String(n->typeName());
    w.Key("tag");
    w.Int(n->getTag());
    w.Key("z");
    w.Int(n->getLocalZOrder());
    w.Key("visible");
    w.Bool(n->isVisible());
    pair(w, "position", n->getPositionX(), n->getPositionY());
    pair(w, "anchor", n->getAnchorPoint().x, n->getAnchorPoint().y);
    pair(w, "size", n->getContentSize().width, n->getContentSize().height);
    pair(w, "scale", n->getScaleX(), n->getScaleY());
    w.Key("rotation");
    writeNumber(w, n->getRotation());
    w.Key("opacity");
    w.Int(n->getOpacity());
    w.Key("color");
    w.StartArray();
    w.Int(n->getColor().r);
    w.Int(n->getColor().g);
    w.Int(n->getColor().b);
    w.EndArray();
    // The content rectangle, starting at zero in the node's own space, is carried to world space,
    // so the box includes what the ancestors do to it.
    engine::Rect box =
        n->getNodeToWorldTransform().applyToRect(engine::Rect(engine::Vec2(), n->getContentSize()));
    w.Key("box");
    w.StartArray();
    writeNumber(w, box.minX() - origin.x);
    writeNumber(w, box.minY() - origin.y);
    writeNumber(w, box.size.width);
    writeNumber(w, box.size.height);
    w.EndArray();
    // Image and text are left out when empty, unlike the members above.
    if (std::string image = n->dumpImage(); !image.empty()) {
        text(w, "image", image);
    }
    if (std::string t = n->dumpText(); !t.empty()) {
        text(w, "text", t);
    }
    if (auto* label = dynamic_cast<engine::Label*>(n)) {
        // The size the text is read at: its font size through every scale above it.
        w.Key("font_size");
        // Font size 20 on a label 24 high whose box is 48 high gives 40; the lower bound avoids a
        // division by zero for a label without height.
        writeNumber(w, label->getFontSize() * box.size.height /
                           std::max(label->getContentSize().height, 1e-6f));
    }
    if (auto* widget = dynamic_cast<engine::Widget*>(n)) {
        w.Key("touch");
        w.Bool(widget->isTouchEnabled());
    }
    // Written even when there are none, so a reader can count on the member.
    w.Key("children");
    w.StartArray();
    for (const auto& child : n->getChildren()) {
        node(w, child.get(), origin);
    }
    w.EndArray();
    w.EndObject();
}

} // namespace

std::string SceneDumper::dump(engine::Node* root) {
    if (!root) {
        // No scene still gives valid JSON, ending in a newline like a full dump.
        return "null\n";
    }
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.SetIndent(' ', 2);
    // Pairs and boxes stay on one line.
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    // The origin is read once here, so the whole dump subtracts the same one.
    node(w, root, engine::SceneRunner::instance().getVisibleOrigin());
    return std::string(buf.GetString()) + "\n";
}

bool SceneDumper::writeToFile(engine::Node* root, const std::string& path) {
    return engine::FileUtils::writeFileAtomically(path, dump(root));
}

} // namespace desktop
