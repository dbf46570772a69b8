#include "modules/ModuleWritings.h"

#include "engine/platform/Log.h"
#include "engine/scene/Sprite.h"
#include "modules/WordLists.h"

#include <algorithm>

using engine::Button;
using engine::Node;
using engine::Ptr;
using engine::Widget;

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
    float arrowWidth = nextButton_->getContentSize().width;
    nextButton_->setPosition(w - 100 - 0.5f * arrowWidth, 100);
    nextButton_->setTouchCallback([this](Widget* s, TouchType t) { nextTouched(s, t); });
    addChild(nextButton_);

    // The same arrow mirrored, half an arrow's width to the left of the other.
    prevButton_ = Button::create("module_button_next.png");
    prevButton_->setFlippedX(true);
    prevButton_->setAnchorPoint({0.5f, 0});
    prevButton_->setPosition(w - 100 - 2 * arrowWidth, 100);
    prevButton_->setTouchCallback([this](Widget* s, TouchType t) { prevTouched(s, t); });
    addChild(prevButton_);

    setType(type);
    return true;
}

void ModuleWritings::setType(Kind type) {
    Modules::setType(type);
    if (!isValidType(type)) {
        type_ = Kind::None;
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

void ModuleWritings::showModel() {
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
        addChild(createWord(word_));
        break;
    default:
        break;
    }
}

void ModuleWritings::step(int delta) {
    if (type_ != Kind::WritingWords && count_ > 0) {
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
