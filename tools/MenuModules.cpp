/*
 * Builds a row of touchable titles and icons, lays them out in one or two rows, and keeps at most
 * one icon selected. Tags tie it together: they tell titles from icons, split the children into
 * rows and convert to and from the module kinds. A touch goes through itemTouched to select or
 * unselect, which recolour the children and then tell the listener. The layout is worked out from
 * the children in the order they were added, so they must exist before it is arranged, and it is
 * redone when the row mode changes.
 */
#include "tools/MenuModules.h"

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::Button;
using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::Node;
using engine::Ptr;
using engine::Vec2;
using engine::Widget;

namespace {

constexpr float TITLE_FONT_SIZE = 45;
constexpr float ICON_GAP = 8;
// Before the second title; the row adds ICON_GAP after each title.
constexpr float TITLE_GAP = 30;
// Between the math row and the writing row when they are stacked.
constexpr float ROW_GAP = 8;

// Titles carry their group number, 1 or 2, while icon tags start at 10, so one comparison
// separates them.
bool isTitleTag(int tag) {
    return tag <= 9;
}

Ptr<Button> makeTitle(const std::string& text, int tag) {
    Ptr<Label> label = Label::createWithTTF(text, Settings::getFontName(), TITLE_FONT_SIZE);
    Ptr<Button> button = Button::create();
    if (!button) {
        return nullptr;
    }
    button->setTag(tag);
    // Has to be off for the button to keep the label's size set below, as it has no picture of its
    // own.
    button->setAutoSizing(false);
    if (label) {
        const auto& size = label->getContentSize();
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(size.width * 0.5f, size.height * 0.5f);
        button->setContentSize(size);
        // The text is a child of the button. unselect and colourTitle rely on this: they colour a
        // title through its children.
        button->addChild(label);
    }
    return button;
}

} // namespace

Ptr<MenuModules> MenuModules::create() {
    Ptr<MenuModules> menu(new MenuModules());
    if (!menu->init()) {
        return nullptr;
    }
    menu->initMenuItems();
    return menu;
}

void MenuModules::initMenuItems() {
    selectedType_ = ModuleType::None;
    // Lets the method be called again to rebuild the picker; old buttons left in place would share
    // tags with the new ones.
    removeAllChildren();
    auto& texts = LanguageManager::getInstance();
    const std::string entries[] = {
        texts.getStringForKey("modules_math_menu_title"),
        "module_math_menu_plus.png",
        "module_math_menu_sub.png",
        "module_math_menu_multi.png",
        "module_math_menu_div.png",
        texts.getStringForKey("modules_writing_menu_title"),
        "module_writing_menu_maj.png",
        "module_writing_menu_min.png",
        "module_writing_menu_num.png",
        "module_writing_menu_txt.png",
    };

    int group = 0, position = 0;
    for (const std::string& entry : entries) {
        // An entry is an icon when it contains ".png"; anything else is taken as title text and
        // opens a new group.
        bool title = entry.find(".png") == std::string::npos;
        Ptr<Button> button;
        if (title) {
            ++group;
            position = 0;
            button = makeTitle(entry, group);
        } else {
            button = Button::create(entry);
            if (button) {
                // The third icon of the second group gets 2 * 10 + 2 = 22, which typeForTag turns
                // into kind 7.
                button->setTag(group * 10 + position);
            }
            // Counts on even when the picture failed to load, so the icons after it keep the tags
            // that match their kinds.
            ++position;
        }
        if (!button) {
            continue;
        }
        // arrange() gives each child its left edge and the row's middle line, which needs this
        // anchor.
        button->setAnchorPoint({0, 0.5f});
        button->setTouchCallback(
            [this](Widget* sender, Widget::TouchEventType type) { itemTouched(sender, type); });
        addChild(button);
    }
    arrange();
    updateFromSettings();
}

void MenuModules::setTwoRows(bool twoRows) {
    if (twoRows != twoRows_) {
        twoRows_ = twoRows;
        arrange();
    }
}

std::vector<MenuModules::Row> MenuModules::rows(bool twoRows) const {
    // Each group is a title and its icons, ICON_GAP apart; side by side the second group
    // starts TITLE_GAP after the first, stacked each group is a row of its own.
    std::vector<Row> out(1);
    for (const auto& child : getChildren()) {
        // The check for an empty row keeps the very first title from leaving an empty row in front
        // of it.
        if (isTitleTag(child->getTag()) && !out.back().items.empty()) {
            if (twoRows) {
                out.emplace_back();
            } else {
                out.back().width += TITLE_GAP + ICON_GAP;
            }
        } else if (!out.back().items.empty()) {
            out.back().width += ICON_GAP;
        }
        Row& row = out.back();
        row.items.push_back(child.get());
        row.width += child->getContentSize().width;
        row.height = std::max(row.height, child->getContentSize().height);
    }
    return out;
}

// Changes nothing, so the owner can ask for the size of either layout before choosing one.
engine::Size MenuModules::getSizeFor(bool twoRows) const {
    float width = 0, height = 0;
    std::vector<Row> all = rows(twoRows);
    for (const Row& row : all) {
        width = std::max(width, row.width);
        height += row.height;
    }
    // Two rows 50 high give 50 + 50 + 8 = 108. rows() returns at least one row, so the unsigned
    // subtraction cannot wrap.
    return {width, height + ROW_GAP * static_cast<float>(all.size() - 1)};
}

void MenuModules::arrange() {
    engine::Size size = getSizeFor(twoRows_);
    setContentSize(size);
    // y grows upwards, so the rows are laid from the top edge down.
    float top = size.height;
    for (const Row& row : rows(twoRows_)) {
        // Stacked rows end at the picker's right edge, as the single row does.
        float x = size.width - row.width;
        for (size_t j = 0; j < row.items.size(); ++j) {
            Node* child = row.items[j];
            bool title = isTitleTag(child->getTag());
            if (j > 0) {
                x += title ? TITLE_GAP : ICON_GAP;
            }
            child->setPosition(x, top - row.height * 0.5f);
            x += child->getContentSize().width;
            if (title) {
                x += ICON_GAP;
            }
        }
        // With two rows of 50 in a height of 108, the first is centred at 83, top then drops to
        // 50, and the second is centred at 25.
        top -= row.height + ROW_GAP;
    }
}

// Tag 12 gives 12 - 9 = 3 and tag 22 gives 22 - 15 = 7. The range checks keep the cast within the
// declared kinds.
MenuModules::ModuleType MenuModules::typeForTag(int tag) {
    if (tag >= 10 && tag <= 13) {
        return static_cast<ModuleType>(tag - 9);
    }
    if (tag >= 20 && tag <= 23) {
        return static_cast<ModuleType>(tag - 15);
    }
    return ModuleType::None;
}

// The inverse of typeForTag: kind 7 gives 22. The 0 for None matches no button, so select() can
// test it directly.
int MenuModules::tagForType(ModuleType type) {
    int value = static_cast<int>(type);
    if (value >= 1 && value <= 4) {
        return value + 9;
    }
    if (value >= 5 && value <= 8) {
        return value + 15;
    }
    return 0;
}

void MenuModules::itemTouched(Widget* sender, Widget::TouchEventType type) {
    if (!sender || type != Widget::TouchEventType::Began) {
        return;
    }
    int tag = sender->getTag();
    int selected = static_cast<int>(selectedType_);
    if (tag > 9) {
        ModuleType kind = typeForTag(tag);
        // Touching the selected icon again takes the selection back.
        if (kind != selectedType_) {
            select(kind);
        } else {
            unselect();
        }
    } else if (tag == MATH_TITLE_TAG && selected >= 1 && selected <= 4) {
        unselect();
    } else if (tag == WRITING_TITLE_TAG && selected >= 5 && selected <= 8) {
        unselect();
    }
}

void MenuModules::select(ModuleType type, bool notify) {
    selectedType_ = type;
    // Whitens the earlier choice before the new one is coloured. It must be the silent form, as
    // the notifying one would reset the kind just stored to None.
    unselect(false);
    int value = static_cast<int>(type);
    if (value >= 1 && value <= 4) {
        colourTitle(MATH_TITLE_TAG, SELECTED_COLOR);
    } else if (value >= 5 && value <= 8) {
        colourTitle(WRITING_TITLE_TAG, SELECTED_COLOR);
    }
    if (int tag = tagForType(type)) {
        // The icon may be absent because its picture failed to load; the kind is selected and
        // reported all the same.
        if (Node* icon = getChildByTag(tag)) {
            icon->setColor(SELECTED_COLOR);
        }
    }
    if (notify && moduleSelectedListener_) {
        moduleSelectedListener_(selectedType_);
    }
}

void MenuModules::unselect(bool notify) {
    if (notify) {
        selectedType_ = ModuleType::None;
    }
    for (const auto& child : getChildren()) {
        // Icons have no children and are tinted directly, whereas a title's colour belongs to the
        // label inside it.
        if (child->getChildrenCount() == 0) {
            child->setColor(Color3B::white());
        } else {
            colourTitle(child->getTag(), Color3B::white());
        }
    }
    if (notify && moduleSelectedListener_) {
        moduleSelectedListener_(selectedType_);
    }
}

void MenuModules::colourTitle(int tag, Color3B color) {
    Node* title = getChildByTag(tag);
    if (!title) {
        return;
    }
    for (const auto& part : title->getChildren()) {
        // A label is recoloured through its text colour, with full alpha; any other part takes a
        // plain tint.
        if (auto* label = dynamic_cast<Label*>(part.get())) {
            label->setTextColor(Color4B(color, 255));
        } else {
            part->setColor(color);
        }
    }
}
