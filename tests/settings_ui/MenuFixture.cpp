/*
 * Puts a new SettingsMenu on the running scene and wires its call-backs to the recording members.
 * The entry, gate and tap helpers work on that menu, so open() has to come before them.
 */
#include "MenuFixture.h"

namespace test {

void MenuFixture::SetUp() {
    SettingsUiFixture::SetUp();
    log.emplace();
}

void MenuFixture::TearDown() {
    // Lets go of the menu first, while the log capture and the base fixture's scene still stand.
    menu = nullptr;
    log.reset();
    SettingsUiFixture::TearDown();
}

void MenuFixture::open(engine::Size size, bool withCallbacks) {
    if (menu) {
        menu->removeFromParent();
    }
    menu = SettingsMenu::create(size.width, size.height);
    ASSERT_TRUE(menu);
    if (withCallbacks) {
        menu->setOnSettingsChanged([this] { ++settingsChanged; });
        menu->setOnSaveMenuOpened([this](bool save) { saveMenuOpened.push_back(save); });
        menu->setOnShareOpened([this](int code) { shareOpened.push_back(code); });
    }
    scene->addChild(menu, 10);
    frames(1);
}

SettingsButton* MenuFixture::entry(int tag) const {
    return dynamic_cast<SettingsButton*>(menu->getMainPanel()->getChildByTag(tag));
}

ParentView* MenuFixture::gate() const {
    for (const auto& child : menu->getChildren()) {
        // A gate that is already exiting can still be a child, so it does not count as shown.
        if (auto* g = dynamic_cast<ParentView*>(child.get()); g && !g->isExiting()) {
            return g;
        }
    }
    return nullptr;
}

void MenuFixture::choose(int tag) {
    tapOn(entry(tag));
    frames(1);
}

} // namespace test
