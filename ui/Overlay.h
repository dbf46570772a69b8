// What every full-screen overlay shares: a black veil that fades in once the overlay is on
// screen, a catcher under the content for touches that miss it, and closing by fading out
// and removing itself.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

class Overlay : public engine::ColorLayer {
public:
    static constexpr uint8_t VEIL_OPACITY = 170;
    static constexpr float FADE_SECONDS = 0.3f;

    // A width x height veil, transparent until it has entered the scene, with the catcher
    // (tag 0, touches on, no handler yet) as its first child.
    bool initOverlay(float width, float height);
    const char* typeName() const override { return "Overlay"; }

    void onEnterTransitionDidFinish() override;
    // Fades out and leaves the parent; later calls do nothing.
    virtual void exit();
    bool isExiting() const { return exiting_; }
    // What a tap outside the content does (a key standing for it).
    void dismiss() {
        if (!exiting_) {
            background_->tap();
        }
    }

    engine::Widget* getBackground() const { return background_.get(); }

    // The screen changed size: the veil and the catcher take the new one, and the
    // content is laid out again (layOutContent).
    void resize(engine::Size size);

protected:
    // By default the content keeps its arrangement, centred on the new screen and
    // shrunk whole where it would not fit.
    virtual void layOutContent(engine::Size size);

private:
    engine::Ptr<engine::Widget> background_;
    bool exiting_ = false;
};
