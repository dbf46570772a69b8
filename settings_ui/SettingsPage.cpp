// The rows of the Settings page: their texts, where their state comes from and where a
// change goes.
#include "settings_ui/SettingsPage.h"

#include "engine/platform/Log.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <string>

using engine::Ptr;

namespace {

constexpr float WIDTH = 300;
constexpr float PARENT_MODE_WIDTH = 380;

struct Row {
    int tag;
    // The title's localisation key.
    const char* key;
    bool (*get)();
    void (*set)(bool);
    bool parentOnly;
};

const Row ROWS[] = {
    {1, "settings_settings_soundeffects", Settings::isSoundEnabled, Settings::setSoundEnabled,
     false},
    {2, "settings_settings_modulesshown", Settings::modulesAreShown, Settings::modulesSetShown,
     false},
    {3, "settings_settings_wetsponge", Settings::isWetSpongeEnabled, Settings::setWetSpongeEnabled,
     false},
    {4, "settings_settings_undoredo", Settings::isUndoRedoEnabled, Settings::setUndoRedoEnabled,
     false},
    {5, "settings_parent_title", Settings::isParentModeEnabled, Settings::setParentModeEnabled,
     false},
    // The two gate settings work in opposite senses (a tick on sharing asks first, a tick
    // on opening and saving lets them through), so their titles say what a tick does.
    {6, "settings_parent_share_asks", Settings::isSharingEnabled, Settings::setSharingEnabled,
     true},
    {7, "settings_parent_open_save_free", Settings::isOpenSaveEnabled, Settings::setOpenSaveEnabled,
     true},
    {8, "settings_parent_multiplication_tables", Settings::modulesMathIsMultiTableEnabled,
     Settings::modulesMathSetMultiTableEnabled, true},
    {9, "settings_parent_solutions", Settings::modulesMathIsResultsEnabled,
     Settings::modulesMathSetResultsEnabled, true},
    {10, "settings_parent_difficulty", Settings::modulesMathIsDifficultyEnabled,
     Settings::modulesMathSetDifficultyEnabled, true},
};

std::string title(const Row& row) {
    return (row.parentOnly ? SettingsPage::INDENT : std::string()) +
           LanguageManager::getInstance().getStringForKey(row.key);
}

} // namespace

Ptr<SettingsView> SettingsPage::create(const std::string& pageTitle) {
    Ptr<SettingsView> page =
        SettingsView::create(pageTitle, SettingsView::ArrowNone, SettingsView::ArrowEnd, ID);
    if (!page) {
        return nullptr;
    }
    bool parentMode = Settings::isParentModeEnabled();
    float width = parentMode ? PARENT_MODE_WIDTH : WIDTH;
    for (const Row& row : ROWS) {
        if (!row.parentOnly || parentMode) {
            page->addCheckBoxButton(title(row), width, row.tag, row.get());
        }
    }
    page->updateFrame();
    return page;
}

bool SettingsPage::store(int tag, bool on) {
    for (const Row& row : ROWS) {
        if (row.tag == tag) {
            row.set(on);
            return true;
        }
    }
    engine::log("SettingsPage: no setting has the tag %d", tag);
    return false;
}
