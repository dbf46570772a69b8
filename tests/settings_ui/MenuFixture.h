// A settings menu on a running scene over the scratch resources, with every call-back
// recorded and the ways into its panels and the gate.
#pragma once

#include "settings_ui/SettingsMenu.h"
#include "support/LogCapture.h"
#include "support/settings_ui/SettingsUiFixture.h"

#include <optional>
#include <vector>

namespace test {

class MenuFixture : public SettingsUiFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh menu of that size on the scene, call-backs registered (or not).
    void open(engine::Size size = {1024, 768}, bool withCallbacks = true);
    SettingsButton* entry(int tag) const;
    SettingsView* page() const { return menu->getCurrentPage(); }
    // The gate the menu shows, if any.
    ParentView* gate() const;
    // Taps the entry and lets the page or the gate come up.
    void choose(int tag);
    // Runs the closing fade to its end.
    void settle() { seconds(0.5); }

    engine::Ptr<SettingsMenu> menu;
    int settingsChanged = 0;
    std::vector<bool> saveMenuOpened;
    std::vector<int> shareOpened;
    std::optional<LogCapture> log;
};

} // namespace test
