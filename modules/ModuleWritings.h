// The handwriting module: one model at the left of the screen to trace (a letter in
// joined and print forms, a digit or a word) and two arrows at the bottom right that
// step through the alphabet or the digits, or draw another word.
#pragma once

#include "engine/ui/Button.h"
#include "modules/Modules.h"
#include "modules/WordPool.h"

#include <string>
#include <vector>

class ModuleWritings : public Modules {
public:
    // `width` x `height` is the visible screen.
    static engine::Ptr<ModuleWritings> create(int width, int height, Kind type);
    const char* typeName() const override { return "ModuleWritings"; }

    // False for a kind that is not a writing kind. Shows the first model without
    // asking for the board to be wiped.
    bool initContent(int width, int height, Kind type);
    using Modules::initContent;

    // Replaces the model; the arrows stay.
    void reset();
    // A writing kind restarts at its first model and keeps the word pool; any other
    // kind cancels the module.
    void setType(Kind type) override;
    // The same model again on the resized board, without wiping the chalk.
    void resize(engine::Size size) override;
    // Raised tools put the arrows above the action bar; the word keeps off the rails.
    void fitInto(const ModuleRoom& room) override;
    // The kind with the letter or digit shown, or the word.
    ModuleExercise getShownExercise() const override;
    // A word must be one of the device's list; it is taken out of the word pool.
    bool showExercise(const ModuleExercise& exercise) override;

    using TouchType = engine::Widget::TouchEventType;
    void prevTouched(engine::Widget* sender, TouchType type);
    void nextTouched(engine::Widget* sender, TouchType type);

    // The letter (0 = a) or digit shown; unused for words.
    int getIndex() const { return index_; }
    // Models of the current kind: 26 letters, 10 digits or the number of words.
    int getCount() const { return count_; }
    const std::vector<std::string>& getWords() const { return words_; }
    const WordPool& getPool() const { return pool_; }
    engine::Button* getNextButton() const { return nextButton_.get(); }
    engine::Button* getPrevButton() const { return prevButton_.get(); }

private:
    void step(int delta);
    // Lays the current model's glyphs on the ruling.
    void showModel();
    // The current word on its line, moved left and then shrunk where the board between
    // the rails is too narrow for it.
    engine::Ptr<engine::Node> fittedWord() const;
    // The two arrows at the bottom right of a board `width` wide, their bottom at `y`.
    void placeArrows(float width, float y);

    int index_ = 0;
    // The word shown, drawn from the pool.
    std::string word_;
    int count_ = 0;
    std::vector<std::string> words_;
    WordPool pool_;
    engine::Ptr<engine::Button> nextButton_;
    engine::Ptr<engine::Button> prevButton_;
};
