// The confirmation dialog: a message in a framed panel, a row of buttons under it, and the
// index of the button chosen reported to the caller, with one object the caller left with
// the dialog so that it knows what the answer is about.
#pragma once

#include "engine/scene/Label.h"
#include "settings_ui/panel/SettingsView.h"
#include "ui/Overlay.h"

#include <functional>
#include <string>
#include <vector>

class Confirm : public Overlay {
public:
    using SelectedCallback = std::function<void(Confirm* dialog, int index)>;

    // Button i (in title order) reports i. With two titles or more a touch outside the
    // buttons counts as button 0; with one, only the button closes the dialog. No titles
    // is refused (no dialog, a log line): nothing could close it. Callers centre the
    // dialog (anchor 0.5, 0.5).
    static engine::Ptr<Confirm> create(float width, float height, const std::string& message,
                                       const std::vector<std::string>& buttonTitles);
    bool initContent(float width, float height, const std::string& message,
                     const std::vector<std::string>& buttonTitles);
    const char* typeName() const override { return "Confirm"; }

    void setOnSelected(SelectedCallback callback) { selectedCallback_ = std::move(callback); }
    // Not owned: the caller keeps it alive while the dialog is shown. Forgotten when the
    // dialog leaves the scene.
    void setData(engine::Ref* data) { data_ = data; }
    engine::Ref* getData() const { return data_; }

    // The handler of the buttons (and of the background with two titles or more).
    void touchedButton(engine::Widget* sender, engine::Widget::TouchEventType type);
    void onExitTransitionDidStart() override;

    SettingsView* getPanel() const { return panel_.get(); }
    engine::Label* getMessageLabel() const { return message_.get(); }
    // In title order.
    const std::vector<engine::Widget*>& getButtons() const { return buttons_; }

private:
    engine::Ref* data_ = nullptr;
    SelectedCallback selectedCallback_;
    engine::Ptr<SettingsView> panel_;
    engine::Ptr<engine::Label> message_;
    std::vector<engine::Widget*> buttons_;
};
