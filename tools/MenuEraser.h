// The sponge button at the middle of the board's bottom edge: touching it makes the
// sponge the tool. Selected, the sponge stands on the edge; otherwise it sinks below it.
#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <functional>

class MenuEraser : public engine::Node {
public:
    using Callback = std::function<void()>;

    // Empty when the sponge picture cannot be loaded.
    static engine::Ptr<MenuEraser> create();
    const char* typeName() const override { return "MenuEraser"; }

    // Told when the sponge becomes the tool, and again on a touch while dimmed.
    void setOnSelected(Callback callback) { selectedListener_ = std::move(callback); }
    // The sponge picture (the board's finger-following sponge shows its texture).
    engine::Sprite* getSprite() const { return sprite_.get(); }

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Dimmed while zoom mode is on.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    // Takes a touch that starts on the button's rectangle and selects the sponge.
    bool onTouchBegan(engine::Touch* touch);

private:
    bool initContent();

    engine::Ptr<engine::Sprite> sprite_;
    bool selected_ = false;
    bool enabled_ = true;
    Callback selectedListener_;
};
