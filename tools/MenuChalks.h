// The chalk tray along the board's bottom edge: one tinted stick per stored colour, the
// selected one standing up. A touch or a slide selects the nearest stick and reports its
// colour; holding a stick for a second asks for its colour to be edited.
#pragma once

#include "engine/core/Color.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <functional>

class MenuChalks : public engine::Node {
public:
    using ColorSelectedCallback = std::function<void(engine::Color3B color)>;
    using ColorNeedToChangeCallback = std::function<void(int index)>;

    // Empty only when the node itself cannot be made.
    static engine::Ptr<MenuChalks> create();
    const char* typeName() const override { return "MenuChalks"; }

    void setOnColorSelected(ColorSelectedCallback callback) {
        colorSelectedListener_ = std::move(callback);
    }
    void setOnColorNeedToChange(ColorNeedToChangeCallback callback) {
        colorNeedToChangeListener_ = std::move(callback);
    }

    // Lowers every stick and raises the one tagged `index`.
    void enable(int index);
    // Lowers every stick: no chalk is the tool (the sponge is).
    void disable();
    // Dimmed, the tray takes a touch on any stick, the standing one too, as a new pick.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Recolours the sticks from the stored colours; the number of sticks stays.
    void updateColors();

    // The tag of the standing stick, else the stick the current touch picked, else -1.
    int getSelectedColorIndex() const;
    // Black when no stick is selected.
    engine::Color3B getSelectedColor() const;

    // The stick nearest to the touch, or null when the touch is outside the tray; the
    // stick the finger already picked counts as 10 points nearer.
    engine::Node* getTouchedNode(engine::Touch* touch) const;
    // One touch step (`down` false when the finger lifts); true when a stick was touched.
    virtual bool touchedNode(engine::Node* stick, bool down);
    // The long-touch timer's handler.
    void longTouchedNode(float elapsed);
    // Reports the long touch of `stick`.
    virtual void longTouchedNode(engine::Node* stick);

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

private:
    void initMenuItems();
    void setStickRaised(engine::Node* stick, bool raised);

    int trackedIndex_ = -1;
    bool enabled_ = true;
    ColorSelectedCallback colorSelectedListener_;
    ColorNeedToChangeCallback colorNeedToChangeListener_;
};
