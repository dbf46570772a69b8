// Builds the main panel, dispatches its entries and the pages' entries, and swaps pages.
#include "settings_ui/SettingsMenu.h"

#include "engine/core/Notify.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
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

// Runs the settings menu: a main panel whose entries either open a page beside it or notify a
// listener and close the menu. Choices from the main panel and from the Settings and Background
// pages go through didSelectWithParentCheck to didSelect, which acts by the panel's ID and the
// button's tag. The About page's links have their own handler. Where a parent must agree, the
// action waits in a callback given to showGate. One page is open at a time, held in currentPage_,
// and place() fits it to the menu both on opening and on resizing.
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
// The least size a page's text is shrunk to, and the room kept round a page laid above
// the main panel.
constexpr float MIN_TEXT_POINTS = 12;
constexpr float PAGE_EDGE = 10;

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
    // The order matters: initContent attaches a callback to the overlay's background, so it runs
    // only after initOverlay has succeeded.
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
    // The table order is the order of the buttons, and each tag selects a case in didSelect; a new
    // entry needs both.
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
    // Anchored at its lower-right corner, so the position is that corner: a menu 1024 wide puts
    // the panel's right edge at 979.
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

// With checkParent false the gate is passed over. Only two callers do that: the return from a
// correct answer, and the rebuilding of the Settings page after its parent mode row was changed.
void SettingsMenu::didSelect(SettingsView* panel, SettingsButton* button, bool on,
                             bool checkParent) {
    if (!panel || !button) {
        return;
    }
    // Opening a page removes the page this choice came from.
    Ptr<SettingsMenu> keepMenu(this);
    // The panel's ID is compared again after the switch and the button is still read further down,
    // so both must outlive a page that openPage removes.
    Ptr<SettingsView> keepPanel(panel);
    Ptr<SettingsButton> keepButton(button);
    const std::string& id = panel->getID();
    int tag = button->getTag();

    if (id == MAIN_ID) {
        switch (tag) {
        case Open:
        case Save:
            engine::notify(saveMenuOpened_, tag == Save);
            exit();
            break;
        case SettingsEntry:
        case Background: {
            const char* pageID = tag == SettingsEntry ? SettingsPage::ID : BackgroundPage::ID;
            // Only the Settings entry is gated, and only in parent mode. A correct answer calls
            // didSelect again with checkParent false, which makes this false and opens the page.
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
            engine::notify(shareOpened_, 0);
            exit();
            break;
        default:
            break;
        }
    }

    if (id == SettingsPage::ID) {
        // Stored before the page is rebuilt below, so that the new page is made after the change
        // and not before it.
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
    engine::notify(settingsChanged_);
}

SettingsButton* SettingsMenu::mainEntry(int tag) const {
    // Null when the panel has no such button; didSelect returns at once on a null button, so its
    // callers here pass the result on unchecked.
    return dynamic_cast<SettingsButton*>(mainPanel_->getChildByTag(tag));
}

// The old page goes before the new one is built. If building fails, currentPage_ stays null and
// the menu shows the main panel alone, which layOutContent allows for.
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
    // About comes here: didSelect calls this for the Settings, Background and About entries only.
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

    // The About page gets no selection handler, since its links already carry the touch callback
    // given to AboutPage::create.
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

// Returns the size of the smallest text as it appears inside the page, or 0 when the page has no
// label with text.
float SettingsMenu::smallestText(engine::Node* page) {
    float smallest = 0;
    page->forEachInDrawOrder([&](engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        if (!label || label->getString().empty()) {
            return;
        }
        float size = label->getFontSize();
        // A label's size is multiplied by each scale from itself up to the page: 30 points inside
        // a node scaled by 0.5 count as 15. The page's own scale is left out because place() sets
        // it, and counting it would make a second placing start from an already shrunk size.
        for (const engine::Node* n = label; n && n != page; n = n->getParent()) {
            size *= n->getScaleY();
        }
        if (smallest == 0 || size < smallest) {
            smallest = size;
        }
    });
    return smallest;
}

void SettingsMenu::place(SettingsView* page, float rightInset, float bottom) {
    const engine::Size menu = getContentSize();
    const engine::Size size = page->getContentSize();
    float right = menu.width - rightInset;
    page->setAnchorPoint({1, 0});
    // The scales below divide by the page's width and height, so an empty page is only positioned.
    if (size.width <= 0 || size.height <= 0) {
        page->setPosition(right, bottom);
        return;
    }
    // A page larger than the room left of the main panel (a wide phone's low screen) is
    // shrunk to fit, but never so far that its smallest text reads under 12 points; the
    // pages of a 4:3 screen keep their size.
    float text = smallestText(page);
    // The smallest scale that keeps the text legible: 30-point text allows 0.4. The cap at 1 keeps
    // text already under 12 points from asking for enlargement, and 0 for a page without text sets
    // no lower limit.
    float readable = text > 0 ? std::min(1.0f, MIN_TEXT_POINTS / text) : 0;
    // In a 1024 x 768 menu with an inset of 305, 719 is left of the panel; a page of 800 x 600
    // gets the smallest of 1, 1.28 and 0.899, and so is shrunk to about 719 x 539.
    float scale = std::min({1.0f, menu.height / size.height, right / size.width});
    // The second test holds when the width leaves room for legible text; the page then stays
    // beside the panel even if the height asks for a smaller scale. Only a page too wide for that
    // goes on to the placing above the panel.
    if (scale >= readable || right >= size.width * readable) {
        float height = size.height * scale;
        float y = 0;
        // The usual bottom is kept if the page fits above it, else the page is centred, else it
        // starts at 0. In a menu 768 high with a bottom of 112, a page 539 high stays at 112 and
        // one 700 high moves to 34.
        if (height + bottom <= menu.height) {
            y = bottom;
        } else if (height < menu.height) {
            y = (menu.height - height) / 2;
        }
        page->setScale(scale);
        page->setPosition(right, y);
        return;
    }
    // Too narrow beside the main panel to be read (a square or upright screen): the
    // page stands above it, across the screen.
    engine::Rect main = mainPanel_->getBoundingBox();
    float top = menu.height - PAGE_EDGE;
    float floor = main.maxY() + PAGE_EDGE;
    float across = menu.width - 2 * PAGE_EDGE;
    // Legibility comes before fitting here: the scale never falls below readable, even when the
    // room above the panel asks for less.
    scale = std::max(readable, std::min({1.0f, across / size.width, (top - floor) / size.height}));
    page->setScale(scale);
    // The anchor is the lower-right corner, so half the scaled width is added to the middle: a
    // page 600 wide in a menu 768 wide has its right edge at 684 and its left at 84. It hangs from
    // the top edge but never starts below the floor.
    page->setPosition(menu.width * 0.5f + size.width * scale * 0.5f,
                      std::max(floor, top - size.height * scale));
}

void SettingsMenu::layOutContent(engine::Size size) {
    mainPanel_->setPosition(size.width - MAIN_RIGHT_INSET, MAIN_BOTTOM);
    if (currentPage_) {
        // A page that is neither of the other two counts as About; the insets must match those
        // openPage uses, or a resize would move the page.
        bool about = currentPage_->getID() != SettingsPage::ID &&
                     currentPage_->getID() != BackgroundPage::ID;
        place(currentPage_.get(), about ? ABOUT_RIGHT_INSET : PAGE_RIGHT_INSET,
              about ? ABOUT_BOTTOM : PAGE_BOTTOM);
    }
    // Gates are found among the children by type, so one that is waiting for an answer follows the
    // new size too.
    for (const Ptr<engine::Node>& child : getChildren()) {
        if (auto* gate = dynamic_cast<ParentView*>(child.get())) {
            gate->resize(size);
            gate->setPosition(size.width / 2, size.height / 2);
        }
    }
}

// Lays a gate the size of the menu over its content, with GATE_Z keeping it in front. If the gate
// cannot be built, the callback is never called, so the action it protects does not happen.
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
    // The answer may arrive when the menu is already closing, and no page is opened then. A wrong
    // answer changes nothing here.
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
