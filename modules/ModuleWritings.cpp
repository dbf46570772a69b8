#include "modules/ModuleWritings.h"

#include "engine/platform/Log.h"
#include "engine/scene/Sprite.h"
#include "modules/GlyphMetrics.h"
#include "modules/WordLists.h"

#include <algorithm>

using engine::Button;
using engine::Node;
using engine::Ptr;
using engine::Widget;

namespace {

constexpr float ARROWS_Y = 100;
// The next arrow's right edge stands this far in from the board's, clear of every frame.
constexpr float ARROWS_RIGHT = 100;
constexpr float ARROWS_GAP = 10;
// Raised arrows stay this far in from the board's right edge, clear of the widest frame's
// 40 points of wood: the frame is drawn over the module.
constexpr float ARROWS_EDGE = 45;
// Kept free between a word model and a side rail.
constexpr float WORD_MARGIN = 10;

} // namespace

Ptr<ModuleWritings> ModuleWritings::create(int width, int height, Kind type) {
    Ptr<ModuleWritings> module(new ModuleWritings());
    if (!module->init() || !module->initContent(width, height, type)) {
        return nullptr;
    }
    return module;
}

bool ModuleWritings::initContent(int width, int height, Kind type) {
    if (!Modules::initContent(width, height, nullptr)) {
        return false;
    }
    acceptsWriting_ = true;
    if (!isValidType(type)) {
        return false;
    }
    words_ = WordLists::forDevice();
    float w = static_cast<float>(width);

    nextButton_ = Button::create("module_button_next.png");
    nextButton_->setAnchorPoint({0.5f, 0});
    nextButton_->setTouchCallback([this](Widget* s, TouchType t) { nextTouched(s, t); });
    addChild(nextButton_);

    // The same arrow, mirrored.
    prevButton_ = Button::create("module_button_next.png");
    prevButton_->setFlippedX(true);
    prevButton_->setAnchorPoint({0.5f, 0});
    prevButton_->setTouchCallback([this](Widget* s, TouchType t) { prevTouched(s, t); });
    addChild(prevButton_);
    placeArrows(w, ARROWS_Y);

    setType(type);
    return true;
}

void ModuleWritings::fitInto(const ModuleRoom& room) {
    bool railsMoved = room.sideWood != room_.sideWood;
    Modules::fitInto(room);
    if (railsMoved) {
        // The word keeps between the rails: it is laid again, the chalk stays.
        showModel();
    }
    if (!nextButton_ || !prevButton_) {
        return;
    }
    float w = getContentSize().width;
    if (room.actions.maxY() <= ARROWS_Y) {
        placeArrows(w, ARROWS_Y);
        return;
    }
    // Where a narrow screen stacks the tools up to the arrows, they go above the action
    // bar, close together and towards its right end, out of the models' way.
    float arrowWidth = nextButton_->getContentSize().width;
    float right = std::min(w - ARROWS_EDGE, room.actions.maxX());
    float y = room.actions.maxY() + ARROWS_GAP;
    nextButton_->setPosition(right - 0.5f * arrowWidth, y);
    prevButton_->setPosition(right - ARROWS_GAP - 1.5f * arrowWidth, y);
}

void ModuleWritings::placeArrows(float width, float y) {
    // The mirrored arrow stands half an arrow's width to the left of the other.
    float arrowWidth = nextButton_->getContentSize().width;
    nextButton_->setPosition(width - ARROWS_RIGHT - 0.5f * arrowWidth, y);
    prevButton_->setPosition(width - ARROWS_RIGHT - 2 * arrowWidth, y);
}

void ModuleWritings::setType(Kind type) {
    Modules::setType(type);
    if (!isValidType(type)) {
        type_ = Kind::None;
        // The kind is cleared before this call because no member may be touched once it returns.
        cancel(); // may destroy this module
        return;
    }
    index_ = 0;
    count_ = type == Kind::WritingNumbers ? 10
             : type == Kind::WritingWords ? static_cast<int>(words_.size())
                                          : 26;
    reset();
    updateFromSettings();
}

void ModuleWritings::reset() {
    if (type_ == Kind::WritingWords) {
        word_ = pool_.draw(words_);
    }
    showModel();
    needToClear();
}

ModuleExercise ModuleWritings::getShownExercise() const {
    ModuleExercise shown;
    shown.type = type_;
    if (type_ == Kind::WritingWords) {
        shown.word = word_;
    } else {
        shown.index = index_;
    }
    return shown;
}

bool ModuleWritings::showExercise(const ModuleExercise& exercise) {
    bool words = type_ == Kind::WritingWords;
    // An index must lie below count_, so for digits 9 is accepted and 10 is not. The word is
    // compared before word_ is moved from below.
    bool known = exercise.type == type_ &&
                 (words ? std::find(words_.begin(), words_.end(), exercise.word) != words_.end()
                        : exercise.index >= 0 && exercise.index < count_);
    if (!known) {
        engine::log("ModuleWritings: model %d \"%.32s\" of kind %d not shown; a new one instead",
                    exercise.index, exercise.word.c_str(), static_cast<int>(exercise.type));
    }
    if (words) {
        // The word on screen until now was never copied: it stays to come.
        pool_.giveBack(std::move(word_));
        if (known) {
            // The shown word has been given back first, so asking for that same word again finds
            // it in the pool. Both branches refill word_, which the move left unspecified.
            pool_.take(words_, exercise.word);
            word_ = exercise.word;
        } else {
            word_ = pool_.draw(words_);
        }
    } else {
        index_ = known ? exercise.index : 0;
    }
    showModel();
    return known;
}

void ModuleWritings::resize(engine::Size size) {
    Modules::resize(size);
    if (nextButton_ && prevButton_) {
        placeArrows(size.width, ARROWS_Y);
    }
    // The ruling was stretched to the new board: the same model is laid on it again,
    // and the chalk copied from it stays.
    showModel();
}

Ptr<Node> ModuleWritings::fittedWord() const {
    Ptr<Node> word = createWord(word_);
    float width = word ? word->getContentSize().width : 0;
    float left = room_.sideWood + WORD_MARGIN;
    float right = getContentSize().width - room_.sideWood - WORD_MARGIN;
    if (word_.empty() || GlyphMetrics::LINE_X + width <= right || right <= left) {
        return word;
    }
    // A long word on a narrow board starts further left, as far as the rail, and is then
    // shrunk about its line rather than run under the wood.
    engine::Vec2 at = word->getPosition();
    float x = std::max(left, right - width);
    float k = std::min(1.0f, (right - x) / width);
    float baseline = GlyphMetrics::lineY(word_[0], true) * screenScale();
    word->setScale(k);
    word->setPosition(x, baseline - (baseline - at.y) * k);
    return word;
}

void ModuleWritings::showModel() {
    // Works on a copy because removeChild changes the list being walked. Whatever is not a Button
    // counts as part of the old model, so another kind of child added to this module would vanish
    // at the next redraw.
    const std::vector<Ptr<Node>> children = getChildren();
    for (size_t i = children.size(); i-- > 0;) {
        Node* child = children[i].get();
        if (!dynamic_cast<Button*>(child)) {
            removeChild(child, true);
        }
    }
    switch (type_) {
    case Kind::WritingCapitals:
    case Kind::WritingLowercase: {
        bool capital = type_ == Kind::WritingCapitals;
        char letter = static_cast<char>('a' + index_);
        // The joined model above the print model.
        addChild(createCharacter(letter, capital, true, 0, true));
        addChild(createCharacter(letter, capital, false, 0, true));
        break;
    }
    case Kind::WritingNumbers:
        addChild(createCharacter(static_cast<char>('0' + index_), false, false, 0, true));
        break;
    case Kind::WritingWords:
        addChild(fittedWord());
        break;
    default:
        break;
    }
}

void ModuleWritings::step(int delta) {
    if (type_ != Kind::WritingWords && count_ > 0) {
        // Adding count_ keeps the left side of % from going negative: with 26 letters, stepping
        // back from 0 gives 25, and stepping on from 25 gives 52 % 26 = 0. For words the direction
        // makes no difference, as reset draws another either way.
        index_ = (index_ + delta + count_) % count_;
    }
    reset();
}

void ModuleWritings::nextTouched(Widget*, TouchType type) {
    if (type == TouchType::Ended) {
        step(1);
    }
}

void ModuleWritings::prevTouched(Widget*, TouchType type) {
    if (type == TouchType::Ended) {
        step(-1);
    }
}
