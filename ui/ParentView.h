// The parental gate: a question a young child cannot answer (the square of a number from
// 3 to 9 is shown, the number is asked for on a keypad), one attempt, the outcome reported
// to the caller before the gate closes itself.
#pragma once

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "ui/Overlay.h"

#include <functional>

class ParentView : public Overlay {
public:
    // What a touch on an element means, carried in the element's tag.
    static constexpr int TAG_DISMISSED = 0;
    static constexpr int TAG_WRONG = 1;
    static constexpr int TAG_RIGHT = 2;
    static constexpr unsigned MIN_ROOT = 3;
    static constexpr unsigned MAX_ROOT = 9;

    // answered: a key was touched; correct: it was the right one.
    using AnsweredCallback = std::function<void(ParentView* gate, bool answered, bool correct)>;

    // Asks for a number drawn from 3 to 9. Callers centre the gate (anchor 0.5, 0.5).
    static engine::Ptr<ParentView> create(float width, float height);
    // Asks for `root`; a root outside 3 to 9 is refused (no gate, a log line).
    static engine::Ptr<ParentView> create(float width, float height, unsigned root);
    bool initContent(float width, float height);
    bool initContent(float width, float height, unsigned root);
    const char* typeName() const override { return "ParentView"; }

    void setOnAnswered(AnsweredCallback callback) { answeredCallback_ = std::move(callback); }
    // The handler of the background and every key: one answer, then the gate closes.
    void touchedButton(engine::Widget* sender, engine::Widget::TouchEventType type);

    // One uniform draw from [min, max] of a freshly seeded 32-bit Mersenne Twister.
    static unsigned rand_interval(unsigned min, unsigned max);

    unsigned getRoot() const { return root_; }
    engine::Label* getQuestionLabel() const { return question_.get(); }
    // The key of a digit 0 to 9.
    engine::Button* getKey(int digit) const;

private:
    unsigned root_ = 0;
    engine::Ptr<engine::Label> question_;
    engine::Button* keys_[10] = {};
    AnsweredCallback answeredCallback_;
};
