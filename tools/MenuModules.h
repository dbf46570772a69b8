// The module picker in the board's top-right corner: a math title with four operation
// icons and a writing title with four writing icons. It reports the kind the child picks
// (or None when the selection is taken back) and greens the selected icon and its title.
#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <vector>

class MenuModules : public engine::Node {
public:
    // The kinds of learning module: 1-4 the math family, 5-8 the writing family.
    enum class ModuleType : int {
        None = 0,
        MathAddition = 1,
        MathSubtraction = 2,
        MathMultiplication = 3,
        MathDivision = 4,
        WritingCapitals = 5,
        WritingLowercase = 6,
        WritingNumbers = 7,
        WritingWords = 8,
    };
    using SelectedCallback = std::function<void(ModuleType)>;

    static constexpr engine::Color3B SELECTED_COLOR{55, 154, 53};
    // Title tags are the group (1 math, 2 writing); icon tags are 10 x group + position.
    static constexpr int MATH_TITLE_TAG = 1;
    static constexpr int WRITING_TITLE_TAG = 2;

    static engine::Ptr<MenuModules> create();
    const char* typeName() const override { return "MenuModules"; }

    // Builds the ten buttons and sizes the picker; the picker itself has no touch
    // listener, each button acts on touch-down.
    void initMenuItems();
    // Told the new kind after each selection or deselection by the child.
    void setOnSelected(SelectedCallback callback) { moduleSelectedListener_ = std::move(callback); }

    void select(ModuleType type, bool notify = true);
    // Whitens every item; with notify the selection becomes None and is reported.
    void unselect(bool notify = true);
    void itemTouched(engine::Widget* sender, engine::Widget::TouchEventType type);
    // Nothing of the picker depends on settings; kept so the board treats all menus alike.
    void updateFromSettings() {}

    // Side by side (the default) or, where the screen is too narrow for one row, the
    // writing group under the math group, both ending at the right edge.
    void setTwoRows(bool twoRows);
    bool hasTwoRows() const { return twoRows_; }
    // The picker's size in one row or in two.
    engine::Size getSizeFor(bool twoRows) const;

    ModuleType getSelectedType() const { return selectedType_; }
    // The kind an icon tag stands for; None for any other tag.
    static ModuleType typeForTag(int tag);
    // The icon tag of a kind; 0 for None.
    static int tagForType(ModuleType type);

private:
    struct Row {
        std::vector<engine::Node*> items;
        float width = 0, height = 0;
    };
    std::vector<Row> rows(bool twoRows) const;
    void arrange();
    void colourTitle(int tag, engine::Color3B color);

    ModuleType selectedType_ = ModuleType::None;
    bool twoRows_ = false;
    SelectedCallback moduleSelectedListener_;
};
