// The Settings page: one check box per preference (sounds, modules, sponge, undo, parent
// mode, and with parent mode on the parent-only options), each showing and writing one
// key of the store.
#pragma once

#include "settings_ui/panel/SettingsView.h"

#include <string>

class SettingsPage {
public:
    SettingsPage() = delete;
    static constexpr char ID[] = "Settings Settings View";
    static constexpr int PARENT_MODE_TAG = 5;
    // Put in front of the parent-only rows.
    static constexpr char INDENT[] = "       ";

    // The framed page under `title`: five rows 300 wide, or ten rows 380 wide while
    // parent mode is on, each ticked as the store says.
    static engine::Ptr<SettingsView> create(const std::string& title);
    // Writes the preference of row `tag`; false for a tag no row has.
    static bool store(int tag, bool on);
};
