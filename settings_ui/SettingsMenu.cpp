// Builds the main panel, dispatches its entries and the pages' entries, and swaps pages.
#include "settings_ui/SettingsMenu.h"

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings_ui/AboutInfo.h"
#include "settings_ui/AboutPage.h"
#include "settings_ui/BackgroundPage.h"
#include "settings_ui/SettingsPage.h"

#include <algorithm>
#include <string>

using engine::Ptr;

namespace {

constexpr float ENTRY_WIDTH = 200;
// The main panel's lower-right corner, from the menu's lower-right corner: over the
// action bar's settings button.
constexpr float MAIN_RIGHT_INSET = 45;
constexpr float MAIN_BOTTOM = 75;
// Pages stand left of the main panel, their right edge this far from the menu's.
constexpr float PAGE_RIGHT_INSET = 305;
constexpr float PAGE_BOTTOM = 112;
constexpr float ABOUT_RIGHT_INSET = 300;
constexpr float ABOUT_BOTTOM = 115;
constexpr int GATE_Z = 10;

struct MainEntry {
    int tag;
    const char* key;
    const char* image;
};

std::string text(const char* key) {
    return LanguageManager::getInstance().getStringForKey(key);
}

} // namespace

Ptr<SettingsMenu> SettingsMenu::create(float width, float height) {
    Ptr<SettingsMenu> menu(new SettingsMenu());
    if (!menu->initOverlay(width, height) || !menu->initContent(width, height)) {
        return nullptr;
    }
    return menu;
}

bool SettingsMenu::initContent(float width, float height) {
    (void)height;
    getBackground()->setTouchCallback(
        [this](engine::Widget* sender, engine::Widget::TouchEventType type) {
            touchedBackground(sender, type);
        });

    mainPanel_ = SettingsView::create(SettingsView::ArrowBottom, SettingsView::ArrowEnd, MAIN_ID);
    if (!mainPanel_) {
        return false;
    }
    const MainEntry before[] = {{Open, "settings_open", "settings_open.png"},
                                {Save, "settings_save", "settings_save.png"}};
    const MainEntry after[] = {{SettingsEntry, "settings_settings", "settings_settings.png"},
                               {Background, "settings_background", "settings_background.png"},
                               {Share, "settings_share", "settings_share.png"},
                               {About, "settings_about", "settings_about.png"}};
    for (const MainEntry& entry : before) {
        mainPanel_->addButton(text(entry.key), entry.image, ENTRY_WIDTH, entry.tag);
    }
    mainPanel_->addSeparator();
    for (const MainEntry& entry : after) {
        mainPanel_->addButton(text(entry.key), entry.image, ENTRY_WIDTH, entry.tag);
    }
    mainPanel_->updateFrame();
    mainPanel_->setOnSelected([this](SettingsView* panel, SettingsButton* button, bool on) {
        didSelectWithParentCheck(panel, button, on);
    });
    mainPanel_->setAnchorPoint({1, 0});
    mainPanel_->setPosition(width - MAIN_RIGHT_INSET, MAIN_BOTTOM);
    addChild(mainPanel_);
    return true;
}

void SettingsMenu::didSelectWithParentCheck(SettingsView* panel, SettingsButton* button, bool on) {
    // Once closing, the panels no longer take choices (a second tap on save would open
    // a second save menu).
    if (isExiting()) {
        return;
    }
    engine::logDebug("DidSelect");
    didSelect(panel, button, on, true);
    engine::logDebug("EndSelect");
}

void SettingsMenu::didSelect(SettingsView* panel, SettingsButton* button, bool on,
                             bool checkParent) {
    if (!panel || !button) {
        return;
    }
    // Opening a page removes the page this choice came from.
    Ptr<SettingsMenu> keepMenu(this);
    Ptr<SettingsView> keepPanel(panel);
    Ptr<SettingsButton> keepButton(button);
    const std::string& id = panel->getID();
    int tag = button->getTag();

    if (id == MAIN_ID) {
        switch (tag) {
        case Open:
        case Save:
            if (saveMenuOpened_) {
                auto callback = saveMenuOpened_;
                callback(tag == Save);
            }
            exit();
            break;
        case SettingsEntry:
        case Background: {
            const char* pageID = tag == SettingsEntry ? SettingsPage::ID : BackgroundPage::ID;
            bool gated = tag == SettingsEntry && Settings::isParentModeEnabled() && checkParent;
            if (!gated) {
                openPage(button);
            } else if (!(currentPage_ && currentPage_->getID() == pageID)) {
                showGate([this](ParentView* g, bool answered, bool correct) {
                    parentCheckReturn(g, answered, correct);
                });
            }
            break;
        }
        case About:
            openPage(button);
            break;
        case Share:
            if (shareOpened_) {
                auto callback = shareOpened_;
                callback(0);
            }
            exit();
            break;
        default:
            break;
        }
    }

    if (id == SettingsPage::ID) {
        SettingsPage::store(tag, on);
        if (tag == SettingsPage::PARENT_MODE_TAG) {
            // The page gains or loses the parent-only rows at once; the parent is here.
            didSelect(mainPanel_.get(), mainEntry(SettingsEntry), true, false);
        }
        engine::logDebug("70");
        settingsChanged();
        engine::logDebug("71");
    }
    engine::logDebug("81");
    if (id == BackgroundPage::ID) {
        engine::logDebug("82");
        BackgroundPage::store(button->getRadioButtonID(), tag);
        settingsChanged();
    }
    engine::logDebug("90");
}

void SettingsMenu::settingsChanged() {
    if (settingsChanged_) {
        auto callback = settingsChanged_;
        callback();
    }
}

SettingsButton* SettingsMenu::mainEntry(int tag) const {
    return dynamic_cast<SettingsButton*>(mainPanel_->getChildByTag(tag));
}

void SettingsMenu::openPage(SettingsButton* entry) {
    mainPanel_->highlight(entry->getRadioButtonID(), entry->getTag());
    if (currentPage_) {
        currentPage_->removeFromParent();
        currentPage_ = nullptr;
    }

    Ptr<SettingsView> page;
    switch (entry->getTag()) {
    case SettingsEntry:
        page = SettingsPage::create(entry->getTitle());
        break;
    case Background:
        page = BackgroundPage::create(entry->getTitle());
        break;
    default:
        page =
            AboutPage::create([this](engine::Widget* sender, engine::Widget::TouchEventType type) {
                aboutButtonTouched(sender, type);
            });
        break;
    }
    if (!page) {
        engine::log("SettingsMenu: the page of entry %d could not be built", entry->getTag());
        return;
    }
    currentPage_ = page;

    if (entry->getTag() == About) {
        place(page.get(), ABOUT_RIGHT_INSET, ABOUT_BOTTOM);
    } else {
        page->setOnSelected([this](SettingsView* panel, SettingsButton* button, bool on) {
            didSelectWithParentCheck(panel, button, on);
        });
        place(page.get(), PAGE_RIGHT_INSET, PAGE_BOTTOM);
    }
    addChild(page);
}

void SettingsMenu::place(SettingsView* page, float rightInset, float bottom) {
    const engine::Size menu = getContentSize();
    const engine::Size size = page->getContentSize();
    float right = menu.width - rightInset;
    // A page larger than the room left of the main panel (a wide phone's low screen) is
    // shrunk to fit; the pages of a 4:3 screen keep their size.
    float scale = 1;
    if (size.width > 0 && size.height > 0) {
        scale = std::min({1.0f, menu.height / size.height, right / size.width});
    }
    float height = size.height * scale;
    float y = 0;
    if (height + bottom <= menu.height) {
        y = bottom;
    } else if (height < menu.height) {
        y = (menu.height - height) / 2;
    }
    page->setScale(scale);
    page->setAnchorPoint({1, 0});
    page->setPosition(right, y);
}

void SettingsMenu::showGate(ParentView::AnsweredCallback answered) {
    const engine::Size menu = getContentSize();
    Ptr<ParentView> gate = ParentView::create(menu.width, menu.height);
    if (!gate) {
        engine::log("SettingsMenu: the parental gate could not be built");
        return;
    }
    gate->setAnchorPoint({0.5f, 0.5f});
    gate->setPosition(menu.width / 2, menu.height / 2);
    gate->setOnAnswered(std::move(answered));
    addChild(gate, GATE_Z);
}

void SettingsMenu::parentCheckReturn(ParentView*, bool, bool correct) {
    if (correct && !isExiting()) {
        didSelect(mainPanel_.get(), mainEntry(SettingsEntry), true, false);
    }
}

void SettingsMenu::touchedBackground(engine::Widget*, engine::Widget::TouchEventType type) {
    if (type == engine::Widget::TouchEventType::Ended) {
        exit();
    }
}

void SettingsMenu::aboutButtonTouched(engine::Widget* sender, engine::Widget::TouchEventType type) {
    // A link leaves the app for the mail program or the browser: not a child's choice.
    if (type == engine::Widget::TouchEventType::Ended && !isExiting()) {
        showGate(
            [address = AboutInfo::linkAddress(sender->getTag())](ParentView*, bool, bool correct) {
                if (correct) {
                    engine::Device::openURL(address);
                }
            });
    }
}
