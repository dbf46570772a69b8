// What the desktop host draws above the running scene: one toast at a time (a rounded
// dark box with the text, faded in and out) and the busy spinner. It lives outside the
// scene, so it takes no touches and stays out of scene dumps.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace desktop {

class HostOverlay : public engine::Node {
public:
    static constexpr double TOAST_SECONDS = 3.5;
    static constexpr double FADE_IN_SECONDS = 0.25;
    static constexpr double FADE_OUT_SECONDS = 0.6;
    // The spinner moves on by one of its twelve dots this often.
    static constexpr double SPINNER_STEP_SECONDS = 1.0 / 12;
    static constexpr float TOAST_FONT_SIZE = 28;

    static engine::Ptr<HostOverlay> create();
    ~HostOverlay() override;
    const char* typeName() const override { return "HostOverlay"; }

    // Replaces any toast being shown; an empty text shows nothing.
    void showToast(const std::string& text);
    void showLoading();
    void hideLoading();

    bool isToastShown() const { return toast_ != nullptr; }
    // Empty when no toast is shown.
    std::string getToastText() const;
    uint8_t getToastOpacity() const;
    engine::Node* getToast() const { return toast_.get(); }
    bool isLoadingShown() const { return spinner_ != nullptr; }
    engine::Node* getSpinner() const { return spinner_.get(); }

    // Moves the fades and the spinner on; runs every frame while either shows.
    void step(double seconds);

private:
    // Frames are needed only while something shows: a per-frame timer keeps the window
    // drawing (and an idle window asleep otherwise).
    void updateTicking();
    float pixelsPerPoint() const;

    engine::Ptr<engine::Node> toast_;
    engine::Label* toastLabel_ = nullptr;
    double toastAge_ = 0;
    bool toastFadesIn_ = true;
    engine::Ptr<engine::Node> spinner_;
    engine::Sprite* spinnerDots_ = nullptr;
    double spinnerAge_ = 0;
    bool ticking_ = false;
};

} // namespace desktop
