// The base of the learning modules laid over the board: the kind shown, the family of
// kinds a module accepts, the node that hosts its overlays, the request to wipe the
// drawing, glyph sprites for characters, words and numbers, and uniform random integers.
#pragma once

#include "engine/scene/Node.h"
#include "modules/ModuleExercise.h"
#include "tools/MenuModules.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

// The part of the board a module's content may use: the band the board's tools leave
// free, from `bottom` up to `top`, `sideWood` in from the left and right edges (the
// frame's rails, drawn over the module), and where the action bar rests at the bottom
// right.
struct ModuleRoom {
    float bottom = 0;
    float top = 0;
    float sideWood = 0;
    engine::Rect actions;
};

class Modules : public engine::Node {
public:
    using Kind = MenuModules::ModuleType;

    const char* typeName() const override { return "Modules"; }

    // Kind None, no family accepted yet, the host kept (not owned), the size set and the
    // whole of it as the room. The module is centred on its position, as the board places
    // it over the screen.
    virtual bool initContent(int width, int height, engine::Node* host);
    // Removes every child, forgets the host and leaves the parent. The parent usually
    // holds the last reference, so this may destroy the module: callers touch nothing
    // of it afterwards, and overrides do their own work first.
    virtual void cancel();
    virtual void setType(Kind type) { type_ = type; }
    virtual void updateFromSettings() {}
    // The screen changed size: the module takes the new one, keeping its model.
    virtual void resize(engine::Size size) { setContentSize(size); }
    // The room the board leaves the module: one whose content would meet the tools or
    // run under the frame's rails moves it into the room.
    virtual void fitInto(const ModuleRoom& room) { room_ = room; }
    // The model on screen, as the board keeps it between runs.
    virtual ModuleExercise getShownExercise() const {
        ModuleExercise shown;
        shown.type = type_;
        return shown;
    }
    // Shows that model again without asking for the board to be wiped (the drawing goes
    // with it). One that is not of this module's kind or could not have been shown
    // falls back, with a log line, to a fresh one; false then.
    virtual bool showExercise(const ModuleExercise& exercise) {
        (void)exercise;
        return false;
    }
    // Called whenever the module shows a new model, so that the board wipes the chalk.
    void setOnNeedToClear(std::function<void()> callback) { onNeedToClear_ = std::move(callback); }

    Kind getType() const { return type_; }
    engine::Node* getHost() const { return host_; }
    static bool isMathType(Kind type);
    static bool isWritingsType(Kind type);
    // Whether this module can switch to the kind rather than make way for another.
    bool isValidType(Kind type) const;

    // Uniform over the closed range; each call seeds a fresh Mersenne Twister from the
    // system's random device, so no state survives between calls. A reversed range is
    // drawn the right way round.
    static unsigned rand_interval(unsigned min, unsigned max);

    // A glyph sprite exactly `height` points high scaled to the screen (0: the glyph's
    // design height), anchored at its lower-left corner, tagged with the character code,
    // and standing on the ruling when placeOnLine is true. Empty for a character without
    // a glyph or a missing picture.
    static engine::Ptr<engine::Sprite> createCharacter(char c, bool capital, bool cursive,
                                                       float height, bool placeOnLine);
    // The word's glyphs side by side, `spacing` points apart; the first letter is a
    // capital. Placed on the line, the node's lower-left corner is where the first glyph
    // would stand.
    static engine::Ptr<engine::Node> createWord(const std::string& text, bool cursive, float height,
                                                bool placeOnLine, float spacing);
    static engine::Ptr<engine::Node> createWord(const std::string& text) {
        return createWord(text, true, 0, true, 2);
    }
    // A single digit sprite, or a node of print digits 7 points apart, at the origin.
    static engine::Ptr<engine::Node> createNumber(unsigned n, float height);
    static engine::Ptr<engine::Node> createNumber(unsigned n) { return createNumber(n, 80); }

    // Visible height over 768: glyph sizes are designed for a screen 768 points high.
    static float screenScale();

protected:
    void needToClear() const;

    Kind type_ = Kind::None;
    bool acceptsMath_ = false;
    bool acceptsWriting_ = false;
    ModuleRoom room_;

private:
    engine::Node* host_ = nullptr;
    std::function<void()> onNeedToClear_;
};
