// Where the board's tools rest and slide: the arrow, the chalk tray, the sponge button and
// the action bar made, placed for the screen's shape (ToolLayout), slid away and back by
// the arrow, and the canvas's no-touch zones kept where they are going.
#include "app/BoardFrame.h"
#include "app/TabrioLayer.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/action/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Size;
using engine::Vec2;

namespace {

constexpr float SLIDE_SECONDS = 0.3f;

} // namespace

// Each tool lives as a child of this layer, and the members keep only plain pointers to them. One
// that cannot be made is left out and its member not set, which is why the rest of the code tests
// before use. The anchors chosen here matter later: layOutTools and the slide positions count from
// them.
void TabrioLayer::createTools() {
    // Placed by layOutTools, but for the arrow, which stays in the corner.
    auto arrow = engine::Button::create("tools_arrow.png");
    if (arrow) {
        arrow->setAnchorPoint({0.5f, 0});
        // With the anchor at the middle, half the width puts the left edge on the corner: an arrow
        // 80 wide stands at x 40 and spans 0 to 80.
        arrow->setPosition(arrow->getContentSize().width / 2, 0);
        arrow->setTouchCallback(
            [this](engine::Widget* sender, engine::Widget::TouchEventType kind) {
                arrowButtonTouched(sender, kind);
            });
        // No member points to the arrow, so toolSizes and layOutTools find it by this name.
        arrow->setName(ARROW_NAME);
        addChild(arrow, Z_TOOLS);
    }
    if (auto chalks = MenuChalks::create()) {
        chalks->setAnchorPoint({0, 0});
        chalks->setOnColorSelected(
            [this](engine::Color3B color) { menuChalkColorSelected(color); });
        chalks->setOnColorNeedToChange(
            [this](int position) { menuChalkColorNeedToChange(position); });
        addChild(chalks, Z_TOOLS);
        menuChalks = chalks.get();
    }
    if (auto eraser = MenuEraser::create()) {
        eraser->setAnchorPoint({0.5f, 0});
        eraser->setOnSelected([this] { menuEraserSelected(); });
        addChild(eraser, Z_TOOLS);
        menuEraser = eraser.get();
    }
    if (auto actions = MenuActions::create()) {
        actions->setAnchorPoint({1, 0});
        actions->setOnUndo([this] { menuActionsUndo(); });
        actions->setOnRedo([this] { menuActionsRedo(); });
        actions->setOnZoomEnabled([this](bool on) { menuActionsZoom(on); });
        actions->setOnClear([this] { menuActionsClear(); });
        actions->setOnSettings([this] { menuActionsSettings(); });
        actions->setOnReplay([this] { menuActionsReplay(); });
        addChild(actions, Z_TOOLS);
        menuActions = actions.get();
    }
}

void TabrioLayer::createSpongeCursor() {
    // The cursor borrows the sponge button's texture, so createTools has to run first, and without
    // a sponge there is no cursor.
    if (!menuEraser || !menuEraser->getSprite() || !menuEraser->getSprite()->getTexture()) {
        return;
    }
    auto cursor = engine::Sprite::createWithTexture(
        engine::Ptr<engine::Texture>(menuEraser->getSprite()->getTexture()));
    cursor->setVisible(false);
    cursor->setAnchorPoint({0.5f, 0.5f});
    addChild(cursor, Z_TOOLS);
    spongeCursor = cursor.get();
    if (canvas) {
        canvas->setEraserSprite(spongeCursor);
    }
}

// Measures the tools unscaled, as input for ToolLayout. A missing tool counts as zero by zero, and
// the picker and title are measured only while visible, so their visibility has to be settled
// before this is called.
ToolSizes TabrioLayer::toolSizes() const {
    auto sizeOf = [](const engine::Node* node) { return node ? node->getContentSize() : Size(); };
    ToolSizes sizes;
    if (auto* arrow = getChildByName(ARROW_NAME)) {
        sizes.arrow = arrow->getContentSize();
    }
    sizes.chalks = sizeOf(menuChalks);
    sizes.eraser = sizeOf(menuEraser);
    sizes.actions = sizeOf(menuActions);
    if (menuActions) {
        // Its buttons end at its right edge; the hidden ones (undo and redo, when off)
        // leave room at its left that the layout need not keep.
        float hidden = sizes.actions.width;
        // Finds the left edge of the leftmost visible button. In a bar 600 wide whose first
        // visible button starts at 150, the width handed on is 450; with no visible button it is
        // 0.
        for (const auto& button : menuActions->getChildren()) {
            if (button->isVisible()) {
                hidden = std::min(hidden, button->getBoundingBox().minX());
            }
        }
        sizes.actions.width -= hidden;
    }
    if (menuModules && menuModules->isVisible()) {
        sizes.pickerOneRow = menuModules->getSizeFor(false);
        sizes.pickerTwoRows = menuModules->getSizeFor(true);
        // Its rows end at its right edge in either arrangement, so the one it has now
        // tells how far its icons reach past that edge.
        for (const auto& item : menuModules->getChildren()) {
            // An icon ending at 310 in a picker 300 wide reaches 10 past the edge. One ending
            // inside gives a negative reach, which the maximum ignores.
            float reach = item->getBoundingBox().maxX() - menuModules->getContentSize().width;
            sizes.pickerReach = std::max(sizes.pickerReach, reach);
        }
    }
    if (titleLabel && titleLabel->isVisible()) {
        sizes.title = titleLabel->getContentSize();
    }
    return sizes;
}

// Computes the resting places and keeps them in toolLayout, where arrowButtonTouched finds them
// when it brings the tools back. Everything ends in the shown state, even if the tools were slid
// away before.
void TabrioLayer::layOutTools(Size visible) {
    toolLayout =
        ToolLayout::compute(visible, toolSizes(), boardFrameFor(Settings::getFrameType()).tools);
    auto place = [](engine::Node* tool, const ToolPlace& at) {
        if (tool) {
            // A slide still running would carry the tool off the place set here.
            tool->stopAllActions();
            tool->setPosition(at.position);
            tool->setScale(at.scale);
        }
    };
    place(menuChalks, toolLayout.chalks);
    place(menuEraser, toolLayout.eraser);
    place(menuActions, toolLayout.actions);
    if (menuModules) {
        // The picker's position and scale were computed for this arrangement, so the two are set
        // together.
        menuModules->setTwoRows(toolLayout.pickerTwoRows);
        place(menuModules, toolLayout.picker);
    }
    // The title is only ever hidden here. updateFrame, which updateFromSettings runs earlier,
    // turns it on again when the frame allows it, so a wider screen can bring it back.
    if (titleLabel && !toolLayout.titleShown) {
        titleLabel->setVisible(false);
    }
    if (auto* arrow = dynamic_cast<engine::Button*>(getChildByName(ARROW_NAME))) {
        // An unflipped arrow stands for tools that are out, so the next tap hides them.
        arrow->setFlippedX(false);
    }
}

void TabrioLayer::updateTools(Size visible) {
    if (menuActions) {
        // The bar and the picker are brought up to date before layOutTools, because their visible
        // buttons and sizes decide the layout.
        menuActions->updateFromSettings();
        if (canvas) {
            menuActions->updateHistory(canvas->canUndo(), canvas->canRedo());
        }
    }
    updateModules(visible);
    layOutTools(visible);
    // layOutTools has just put the tools at rest without a slide, so their present positions are
    // also their final ones.
    auto at = [](const engine::Node* tool) { return tool ? tool->getPosition() : Vec2(); };
    setToolTouchZones(at(menuChalks), at(menuEraser), at(menuActions));
}

// Takes the positions as arguments because during a slide the nodes themselves are still on their
// way.
void TabrioLayer::setToolTouchZones(Vec2 chalksAt, Vec2 eraserAt, Vec2 actionsAt) {
    if (!canvas) {
        return;
    }
    // Cleared first, so that the zones of the tools' former places do not go on refusing touches.
    canvas->resetDisabledTouches();
    std::pair<engine::Node*, Vec2> tools[] = {
        {menuChalks, chalksAt}, {menuEraser, eraserAt}, {menuActions, actionsAt}};
    for (const auto& [tool, at] : tools) {
        if (tool) {
            canvas->addDisabledTouches(TouchZones::scaledRectOf(*tool, at));
        }
    }
    if (wetCanvas) {
        wetCanvas->resetDisabledTouches();
        wetCanvas->setDisabledTouches(canvas->getDisabledTouches());
    }
}

void TabrioLayer::arrowButtonTouched(engine::Widget* sender, engine::Widget::TouchEventType kind) {
    auto* arrow = dynamic_cast<engine::Button*>(sender);
    if (kind != engine::Widget::TouchEventType::Ended || !arrow) {
        return;
    }
    // The arrow's flip is the only record of whether the tools are away: the first tap flips it
    // and hides them, the next flips it back and shows them.
    bool hiding = !arrow->isFlippedX();
    arrow->setFlippedX(hiding);
    // A tap in mid-slide turns the tools round from where they are; two moves at once would pull
    // the same tool both ways.
    for (engine::Node* tool :
         std::initializer_list<engine::Node*>{menuChalks, menuActions, menuModules, menuEraser}) {
        if (tool) {
            tool->stopAllActions();
        }
    }
    Size visible = getContentSize();
    auto moveTo = [&](engine::Node* tool, Vec2 target) {
        if (tool) {
            tool->runAction(engine::MoveTo::create(SLIDE_SECONDS, target));
        }
    };
    const ToolLayout& rest = toolLayout;
    Vec2 chalksAt, actionsAt, eraserAt;
    if (menuChalks) {
        // The tray hangs from its left edge, so minus its drawn width puts it just off the screen:
        // 900 wide at scale 0.5, it goes to x -450 and spans -450 to 0.
        float x = hiding ? -menuChalks->getContentSize().width * rest.chalks.scale
                         : rest.chalks.position.x;
        chalksAt = {x, menuChalks->getPositionY()};
        moveTo(menuChalks, chalksAt);
    }
    if (menuActions) {
        Vec2 shown = rest.actions.position;
        // The bar hangs from its right edge. On a screen 1000 wide, a bar of 400 at scale 0.5 goes
        // to x 1200 and spans 1000 to 1200.
        actionsAt =
            hiding ? Vec2(visible.width + menuActions->getContentSize().width * rest.actions.scale,
                          shown.y)
                   : shown;
        moveTo(menuActions, actionsAt);
    }
    if (engine::Node* picker = menuModules) {
        Vec2 shown = rest.picker.position;
        moveTo(picker,
               hiding ? Vec2(visible.width + picker->getContentSize().width * rest.picker.scale,
                             shown.y)
                      : shown);
    }
    if (menuEraser) {
        // With a tray 120 high, a sponge resting at y 0 goes to -120 and one resting at y 80 goes
        // to -200.
        float trayHeight = menuChalks ? menuChalks->getContentSize().height : 0;
        // A sponge in a row above the tray goes down below the screen's edge as well.
        float hidden = -trayHeight - rest.eraser.position.y;
        eraserAt = {menuEraser->getPositionX(), hiding ? hidden : rest.eraser.position.y};
        moveTo(menuEraser, eraserAt);
    }
    // The canvas refuses touches where the tools are going, not where they were.
    setToolTouchZones(chalksAt, eraserAt, actionsAt);
}
