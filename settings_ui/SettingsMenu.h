// The settings menu the action bar opens: a dimmed screen with the main panel pointing at
// the action bar, whose entries hand open, save and share back to the board or open a page
// (Settings, behind the parental gate in parent mode; Background; About, whose links
// always pass the gate) beside it. A tap outside the panels closes it.
#pragma once

#include "settings_ui/panel/SettingsView.h"
#include "ui/Overlay.h"
#include "ui/ParentView.h"

#include <functional>

class SettingsMenu : public Overlay {
public:
    static constexpr char MAIN_ID[] = "Main Settings View";
    // The main panel's entries, by tag.
    enum Entry { Open = 1, Save = 2, SettingsEntry = 3, Background = 4, Share = 5, About = 6 };

    using SettingsChangedCallback = std::function<void()>;
    // save: true for save, false for open.
    using SaveMenuOpenedCallback = std::function<void(bool save)>;
    // Called with 0.
    using ShareOpenedCallback = std::function<void(int)>;

    // A width x height overlay (the visible screen size); the board adds it at z 10.
    static engine::Ptr<SettingsMenu> create(float width, float height);
    bool initContent(float width, float height);
    const char* typeName() const override { return "SettingsMenu"; }

    // After a page has stored a setting.
    void setOnSettingsChanged(SettingsChangedCallback callback) {
        settingsChanged_ = std::move(callback);
    }
    // Open or save was chosen; the menu closes.
    void setOnSaveMenuOpened(SaveMenuOpenedCallback callback) {
        saveMenuOpened_ = std::move(callback);
    }
    // Share was chosen; the menu closes.
    void setOnShareOpened(ShareOpenedCallback callback) { shareOpened_ = std::move(callback); }

    // The call-back of every panel: a choice made by the user.
    void didSelectWithParentCheck(SettingsView* panel, SettingsButton* button, bool on);
    // The one dispatcher: main-panel entries, then page entries. checkParent: the choice
    // may need the parental gate.
    void didSelect(SettingsView* panel, SettingsButton* button, bool on, bool checkParent);
    void parentCheckReturn(ParentView* gate, bool answered, bool correct);
    void touchedBackground(engine::Widget* sender, engine::Widget::TouchEventType type);
    void aboutButtonTouched(engine::Widget* sender, engine::Widget::TouchEventType type);

    SettingsView* getMainPanel() const { return mainPanel_.get(); }
    // The page shown beside the main panel, if any.
    SettingsView* getCurrentPage() const { return currentPage_.get(); }

private:
    void openPage(SettingsButton* entry);
    // Its right edge `rightInset` from the menu's, at `bottom` when the screen is high
    // enough, else centred, else at the bottom and shrunk to the screen's height.
    void place(SettingsView* page, float rightInset, float bottom);
    // On a resized screen the panels take their places again, and a gate its screen.
    void layOutContent(engine::Size size) override;
    // The smallest font size of the page's texts at the page's own scale.
    static float smallestText(engine::Node* page);
    // The gate over the whole menu, answering to `answered`.
    void showGate(ParentView::AnsweredCallback answered);
    SettingsButton* mainEntry(int tag) const;
    void settingsChanged();

    SettingsChangedCallback settingsChanged_;
    SaveMenuOpenedCallback saveMenuOpened_;
    ShareOpenedCallback shareOpened_;
    engine::Ptr<SettingsView> mainPanel_;
    engine::Ptr<SettingsView> currentPage_;
};
