/*
 * Runs the blackboard screen: it builds the board and its tools and connects them through
 * callbacks. The board's layers live in one container inside the zoom view, while the tools are
 * children of this layer and so do not zoom. Changed settings go through updateFromSettings, whose
 * steps depend on one another; changed drawings go through canvasOnDrawingChanged to the autosave.
 * Opening, saving, sharing, replaying and exporting pass openParent, which may ask a question
 * first, and are carried out in afterParent. The members filled from get() point at nodes that
 * their parents in the scene tree keep.
 */
#include "app/TabrioLayer.h"

#include "app/ReplayExport.h"
#include "app/SaveMenuReplays.h"
#include "app/SlotDrawingLog.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/action/Action.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "host/HostActivity.h"
#include "modules/ModuleMath.h"
#include "modules/ModuleWritings.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "settings_ui/SettingsSaveMenu.h"
#include "tools/SettingsChalkMenu.h"

#include <algorithm>
#include <string>

using engine::Ptr;
using engine::Size;
using engine::Vec2;

namespace {

// These two values are also the tags of the colour and noise sprites, by which updateBackground
// knows which picture is already loaded.
constexpr int BOARD_COLOR_DARK = 0;
constexpr int BOARD_COLOR_GREEN = 1;
// Background types of the board's rulings that the learning modules show.
constexpr int RULING_PLAIN = 1;
constexpr int RULING_HANDWRITING = 4;

// A background sprite or the frame that has not shown a picture yet.
bool neverLoaded(const engine::Node* n) {
    // Asked beside the tag test in updateBackground and updateFrame: a tag that happens to match
    // from the start must not keep the first picture from being loaded.
    return n->getContentSize().width == 0 || n->getContentSize().height == 0;
}

void toastShareFailed() {
    Settings::showToast(LanguageManager::getInstance().getStringForKey("share_failed"), false);
}

Size visibleSize() {
    return engine::SceneRunner::instance().getVisibleSize();
}

// The ruling picture for a background type; empty for the plain board (0 and 1).
std::string gridFileName(int type) {
    if (type <= 1) {
        return {};
    }
    // File numbers run one behind the types: type 2 is grid_1.png, and type 4 is grid_3_fr.png on
    // a French device and grid_3_us.png on others.
    std::string suffix;
    if (type == 4) {
        suffix = engine::Device::getLanguageCode() == "fr" ? "_fr" : "_us";
    }
    return "grid_" + std::to_string(type - 1) + suffix + ".png";
}

} // namespace

Ptr<TabrioLayer> TabrioLayer::create() {
    return engine::makeInitialized<TabrioLayer>();
}

bool TabrioLayer::init() {
    chalkSelectionCount = 0;
    if (!Layer::init()) {
        return false;
    }
    Size visible = visibleSize();
    setAnchorPoint({0, 0});
    // With the layer at the visible origin, its children can be placed from (0, 0) up to the
    // visible size.
    setPosition(engine::SceneRunner::instance().getVisibleOrigin());
    setContentSize(visible);
    Vec2 centre(visible.width / 2, visible.height / 2);

    // A ruling that a learning module once stored in place of the parent's choice does not
    // survive a restart.
    if (Settings::modulesDidChangeBackground()) {
        // The flag is cleared together with the ruling, so a ruling the parent picks later is not
        // reset at the next start.
        Settings::modulesSetChangeBackground(false);
        Settings::setBackgroundType(0);
    }

    boardContainer = engine::Node::create();
    boardContainer->setContentSize(visible);

    auto colorSprite = engine::Sprite::create();
    auto gridSprite = engine::Sprite::create();
    for (auto* sprite : {colorSprite.get(), gridSprite.get()}) {
        sprite->setAnchorPoint({0.5f, 0.5f});
        sprite->setPosition(centre);
    }
    // The stack from the bottom up: colour and ruling at 0, the canvas at 1, the wet canvas and a
    // module at 2, then noise, frame, title and trace stars at 3 to 6. The colour is added before
    // the ruling that shares its level.
    boardContainer->addChild(colorSprite, 0);
    boardContainer->addChild(gridSprite, 0);
    backgroundColorSprite = colorSprite.get();
    backgroundGridSprite = gridSprite.get();

    // The recorder is given a clock to call, not a time. It has to exist before createCanvas,
    // which hands it to the board as observer.
    recorder = std::make_shared<DrawingRecorder>(
        [] { return engine::SceneRunner::instance().getTotalTime(); });
    if (auto board = createCanvas()) {
        boardContainer->addChild(board, 1);
        canvas = board.get();
    }

    if (canvas) {
        if (auto stars = TraceStars::create(canvas)) {
            boardContainer->addChild(stars, 6);
            traceStars = stars.get();
        }
    }

    auto noiseSprite = engine::Sprite::create();
    noiseSprite->setAnchorPoint({0.5f, 0.5f});
    noiseSprite->setPosition(centre);
    boardContainer->addChild(noiseSprite, 3);
    backgroundNoiseSprite = noiseSprite.get();

    auto frame = engine::NineSliceSprite::create();
    frame->setAnchorPoint({0.5f, 0.5f});
    boardContainer->addChild(frame, 4);
    frameSprite = frame.get();

    auto title = engine::Label::createWithTTF(
        LanguageManager::getInstance().getStringForKey("app_name"), Settings::getFontName(), 50,
        Size(0, 0), engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (title) {
        title->setAnchorPoint({0, 1});
        title->setPosition(40, visible.height);
        boardContainer->addChild(title, 5);
        titleLabel = title.get();
    }

    auto view = ZoomView::create(visible, boardContainer);
    if (!view) {
        return false;
    }
    view->setDirection(engine::ScrollView::Direction::Both);
    view->setMinScale(1);
    view->setMaxScale(4);
    // Panning stays off until menuActionsZoom turns it on, so that a finger draws instead of
    // moving the board.
    view->setTouchEnabled(false);
    view->setAnchorPoint({0, 0});
    view->setPosition(0, 0);
    addChild(view, 0);
    zoomView = view.get();

    // The order matters from here on. The sponge cursor borrows the texture of the eraser made in
    // createTools, updateFromSettings lays out whatever tools exist, and restoreBoardState comes
    // last because it selects a saved module and chalk through those tools.
    createTools();
    createModulePicker();
    createSpongeCursor();

    updateFromSettings();
    restoreBoardState();
    return true;
}

void TabrioLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // Gives up the layer's own reference to the container. Code that adds to the board, such as
    // updateWetCanvas and menuModulesSelected, uses this member and belongs before this point.
    boardContainer = nullptr;
}

// Fills the visible area without keeping the aspect: a 1000 x 500 picture on a 1500 x 1000 screen
// is scaled by 1.5 and 2. A picture without a size leaves the scale alone, which avoids a division
// by zero, and neverLoaded then lets the next update try again.
void TabrioLayer::showStretched(engine::Sprite* sprite, const std::string& file, Size visible) {
    sprite->initWithFile(file);
    Size picture = sprite->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        sprite->setScale(visible.width / picture.width, visible.height / picture.height);
    }
}

// Each step uses what an earlier one left. updateFrame decides whether the title shows, which the
// tool layout measures; updateTools computes toolLayout and the canvas's touch zones;
// updateWetCanvas copies those zones; updateCurrentModule fits the module into the free band of
// toolLayout.
void TabrioLayer::updateFromSettings() {
    Size visible = visibleSize();
    updateBackground(visible);
    updateFrame(visible);
    updateTools(visible);
    updateWetCanvas(visible);
    updateCurrentModule();
}

float TabrioLayer::toolInset() {
    return Settings::getFrameType() == 1 ? 30 : 35;
}

float TabrioLayer::toolRestY() {
    return Settings::getFrameType() == 1 ? 30 : 0;
}

void TabrioLayer::createTools() {
    Size visible = visibleSize();
    using namespace std::placeholders;
    auto arrow = engine::Button::create("tools_arrow.png");
    if (arrow) {
        arrow->setAnchorPoint({0.5f, 0});
        arrow->setPosition(arrow->getContentSize().width / 2, 0);
        arrow->setTouchCallback(std::bind(&TabrioLayer::arrowButtonTouched, this, _1, _2));
        // No member holds the arrow: layOutTools finds it again by this name.
        arrow->setName(ARROW_NAME);
        addChild(arrow, 1);
    }
    if (auto chalks = MenuChalks::create()) {
        chalks->setAnchorPoint({0, 0});
        chalks->setPosition(60, 0);
        chalks->setOnColorSelected(std::bind(&TabrioLayer::menuChalkColorSelected, this, _1));
        chalks->setOnColorNeedToChange(
            [this](int position) { menuChalkColorNeedToChange(position); });
        addChild(chalks, 1);
        menuChalks = chalks.get();
    }
    if (auto eraser = MenuEraser::create()) {
        eraser->setAnchorPoint({0.5f, 0});
        eraser->setPosition(visible.width / 2, 0);
        eraser->setOnSelected([this] { menuEraserSelected(); });
        addChild(eraser, 1);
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
        addChild(actions, 1);
        menuActions = actions.get();
    }
}

void TabrioLayer::createSpongeCursor() {
    // The cursor shows the eraser tool's own texture, so without that tool or its picture there is
    // no cursor, and the canvas is given none.
    if (!menuEraser || !menuEraser->getSprite() || !menuEraser->getSprite()->getTexture()) {
        return;
    }
    auto cursor = engine::Sprite::createWithTexture(
        engine::Ptr<engine::Texture>(menuEraser->getSprite()->getTexture()));
    // Starts hidden and is handed to the canvas below; this layer does not show or move it
    // afterwards.
    cursor->setVisible(false);
    cursor->setAnchorPoint({0.5f, 0.5f});
    addChild(cursor, 1);
    spongeCursor = cursor.get();
    if (canvas) {
        canvas->setEraserSprite(spongeCursor);
    }
}

void TabrioLayer::createModulePicker() {
    if (auto picker = MenuModules::create()) {
        picker->setAnchorPoint({1, 1});
        picker->setOnSelected([this](MenuModules::ModuleType kind) { menuModulesSelected(kind); });
        addChild(picker, 1);
        menuModules = picker.get();
    }
}

// Measures the tools, lets ToolLayout compute the places and then applies them. A tool that is
// missing, or a picker or title that is hidden, goes in with an empty size. Visibility therefore
// has to be settled before this runs, by updateFrame for the title and updateModules for the
// picker.
void TabrioLayer::layOutTools(Size visible) {
    auto sizeOf = [](const engine::Node* node) { return node ? node->getContentSize() : Size(); };
    ToolSizes sizes;
    if (auto* arrow = getChildByName(ARROW_NAME)) {
        sizes.arrow = arrow->getContentSize();
    }
    sizes.chalks = sizeOf(menuChalks);
    sizes.eraser = sizeOf(menuEraser);
    sizes.actions = sizeOf(menuActions);
    if (menuModules && menuModules->isVisible()) {
        sizes.pickerOneRow = menuModules->getSizeFor(false);
        sizes.pickerTwoRows = menuModules->getSizeFor(true);
    }
    if (titleLabel && titleLabel->isVisible()) {
        sizes.title = titleLabel->getContentSize();
    }
    toolLayout = ToolLayout::compute(visible, sizes, toolInset(), toolRestY());
    auto place = [](engine::Node* tool, const ToolPlace& at) {
        if (tool) {
            // A slide started by the arrow may still be running, and would carry the tool away
            // from the place set here.
            tool->stopAllActions();
            tool->setPosition(at.position);
            tool->setScale(at.scale);
        }
    };
    place(menuChalks, toolLayout.chalks);
    place(menuEraser, toolLayout.eraser);
    place(menuActions, toolLayout.actions);
    if (menuModules) {
        menuModules->setTwoRows(toolLayout.pickerTwoRows);
        place(menuModules, toolLayout.picker);
    }
    // The layout can only take the title away. It comes back through updateFrame, which sets its
    // visibility anew at each settings update.
    if (titleLabel && !toolLayout.titleShown) {
        titleLabel->setVisible(false);
    }
    // All tools are at rest again, even if they had been slid away. The arrow's flip is the record
    // of that state, so it is reset with them and the next tap hides the tools.
    if (auto* arrow = dynamic_cast<engine::Button*>(getChildByName(ARROW_NAME))) {
        arrow->setFlippedX(false);
    }
}

void TabrioLayer::updateTools(Size visible) {
    if (menuActions) {
        menuActions->updateFromSettings();
        if (canvas) {
            menuActions->updateHistory(canvas->canUndo(), canvas->canRedo());
        }
    }
    // The picker's visibility is settled here before layOutTools measures it, and the touch zones
    // are taken last, from the positions just set.
    updateModules(visible);
    layOutTools(visible);
    auto at = [](const engine::Node* tool) { return tool ? tool->getPosition() : Vec2(); };
    setToolTouchZones(at(menuChalks), at(menuEraser), at(menuActions));
}

// Rebuilds the areas in which the canvas ignores touches. The positions are passed in because the
// tools may still be sliding towards them. A missing tool adds no zone, the module picker is not
// among them, and the wet canvas gets the same list so that both surfaces agree.
void TabrioLayer::setToolTouchZones(Vec2 chalksAt, Vec2 eraserAt, Vec2 actionsAt) {
    if (!canvas) {
        return;
    }
    canvas->resetDisabledTouches();
    std::pair<engine::Node*, Vec2> tools[] = {
        {menuChalks, chalksAt}, {menuEraser, eraserAt}, {menuActions, actionsAt}};
    for (const auto& [tool, at] : tools) {
        if (tool) {
            canvas->addDisabledTouches(TouchZones::rectOf(*tool, at));
        }
    }
    if (wetCanvas) {
        wetCanvas->resetDisabledTouches();
        wetCanvas->setDisabledTouches(canvas->getDisabledTouches());
    }
}

void TabrioLayer::updateWetCanvas(Size visible) {
    // Made the first time the setting is found on, then kept: switching the setting off only
    // disables the wet canvas, and switching it on again finds the same one.
    if (Settings::isWetSpongeEnabled() && !wetCanvas) {
        if (auto wet = WetDrawingCanvas::create(static_cast<int>(visible.width),
                                                static_cast<int>(visible.height))) {
            wet->setAnchorPoint({0.5f, 0.5f});
            wet->setPosition(visible.width / 2, visible.height / 2);
            boardContainer->addChild(wet, 2);
            wetCanvas = wet.get();
        }
    }
    if (wetCanvas) {
        wetCanvas->resetDisabledTouches();
        if (canvas) {
            wetCanvas->setDisabledTouches(canvas->getDisabledTouches());
        }
        // Zoom mode pans the board: a wet canvas left on would smear along every pan.
        bool zooming = menuActions && menuActions->isZoomMode();
        enableWetCanvas(Settings::isWetSpongeEnabled() && canvas && canvas->isEraseMode() &&
                        !zooming);
    }
}

void TabrioLayer::updateModules(Size visible) {
    bool shown = Settings::modulesAreShown();
    if (menuModules) {
        menuModules->setVisible(shown);
        menuModules->updateFromSettings();
    }
    if (!shown && currentModule) {
        closeCurrentModule();
        // The picker forgets the closed kind, so the next tap on it opens a module.
        if (menuModules) {
            menuModules->select(MenuModules::ModuleType::None, false);
        }
        // updateFromSettings already chose a ruling while the module was still open. With the
        // module gone, shownRuling falls back to the parent's choice, so the background is updated
        // a second time.
        updateBackground(visible);
    }
}

void TabrioLayer::updateCurrentModule() {
    if (currentModule) {
        // The band between the tools comes from the last layOutTools, so this has to run after
        // updateTools.
        currentModule->fitBetween(toolLayout.freeBottom, toolLayout.freeTop);
        currentModule->updateFromSettings();
    }
}

// Needs an open module: the pointer is used without a test, and both callers check first. The
// member is cleared before cancel, so code reached from there no longer finds this module as the
// current one.
void TabrioLayer::closeCurrentModule() {
    Modules* module = currentModule;
    currentModule = nullptr;
    if (traceStars) {
        traceStars->modelClosed();
    }
    module->cancel();
}

// A kind that the open module accepts only changes its type. Any other kind closes it, and then a
// math or writings module is opened in its place; a kind that is neither, such as None, leaves the
// board without a module.
void TabrioLayer::menuModulesSelected(MenuModules::ModuleType kind) {
    // Noted before closeCurrentModule clears the member: further down it tells a module just
    // closed, whose ruling has to go, from a tap that changed nothing.
    bool closing = currentModule != nullptr;
    if (currentModule) {
        if (currentModule->isValidType(kind)) {
            currentModule->setType(kind);
            return;
        }
        closeCurrentModule();
    }
    Size visible = visibleSize();
    int width = static_cast<int>(visible.width), height = static_cast<int>(visible.height);
    Ptr<Modules> module;
    if (Modules::isMathType(kind)) {
        module = ModuleMath::create(width, height, this, kind);
    } else if (Modules::isWritingsType(kind)) {
        module = ModuleWritings::create(width, height, kind);
    }
    if (module) {
        module->setOnNeedToClear([this] { modulesNeedToClear(); });
        module->setPosition(visible.width / 2, visible.height / 2);
        boardContainer->addChild(module, 2);
        currentModule = module.get();
        if (traceStars) {
            traceStars->modelShown(currentModule);
        }
        // Runs after currentModule is set, because the ruling shown and the fitting between the
        // tools both depend on it.
        updateFromSettings();
    } else if (closing) {
        // Back to the ruling the parent chose.
        updateFromSettings();
    }
    // A module opened shows its first exercise without wiping the board: nothing else
    // would write it.
    saveBoardState();
}

void TabrioLayer::menuChalkColorNeedToChange(int position) {
    Size size = getContentSize();
    auto menu = SettingsChalkMenu::create(position, size.width, size.height);
    if (!menu) {
        return;
    }
    menu->setOnSettingsChanged([this] { settingsChalkChanged(); });
    addChild(menu, 10);
    chalkSelectionCount = 0;
}

// The tray rereads its colours first, so the selected colour passed to the canvas is the new one
// and not the one from before the change.
void TabrioLayer::settingsChalkChanged() {
    if (menuChalks) {
        menuChalks->updateColors();
    }
    if (canvas) {
        if (menuChalks) {
            canvas->setColor(menuChalks->getSelectedColor());
        }
        canvas->setStrokeWidth(Settings::chalkGetStrokeWidth());
        canvas->setAngle(Settings::chalkGetAngle());
    }
}

void TabrioLayer::menuActionsSettings() {
    Size visible = visibleSize();
    auto menu = SettingsMenu::create(visible.width, visible.height);
    if (!menu) {
        return;
    }
    menu->setOnSettingsChanged([this] { updateFromSettings(); });
    menu->setOnSaveMenuOpened([this](bool save) { settingsSaveMenuOpened(save); });
    menu->setOnShareOpened([this](int code) { settingsShareMenuOpened(code); });
    addChild(menu, 10);
}

void TabrioLayer::settingsSaveMenuOpened(bool save) {
    openParent(save ? ACTION_SAVE : ACTION_OPEN);
}

void TabrioLayer::settingsShareMenuOpened(int) {
    openParent(ACTION_SHARE);
}

void TabrioLayer::openParent(int code) {
    // Sharing asks for the gate when switched on; opening and saving when switched off.
    bool gated =
        Settings::isParentModeEnabled() &&
        (((code == ACTION_OPEN || code == ACTION_SAVE || code == ACTION_REPLAY) &&
          !Settings::isOpenSaveEnabled()) ||
         ((code == ACTION_SHARE || code == ACTION_EXPORT) && Settings::isSharingEnabled()));
    // Without a gate the action runs at once. Otherwise its code travels as the gate's tag and is
    // read back in parentCheckReturn, so no member has to remember what was asked for.
    if (!gated) {
        afterParent(code);
        return;
    }
    Size visible = visibleSize();
    auto gate = ParentView::create(visible.width, visible.height);
    if (!gate) {
        return;
    }
    gate->setAnchorPoint({0.5f, 0.5f});
    gate->setPosition(visible.width / 2, visible.height / 2);
    gate->setOnAnswered([this](ParentView* sender, bool answered, bool correct) {
        parentCheckReturn(sender, answered, correct);
    });
    gate->setTag(code);
    addChild(gate, 999);
}

// Only a correct answer goes on; anything else drops the action. After a refused export exportLog
// keeps its value, and the next export request overwrites it.
void TabrioLayer::parentCheckReturn(ParentView* gate, bool, bool correct) {
    if (correct) {
        afterParent(gate->getTag());
    }
}

void TabrioLayer::afterParent(int code) {
    if (code == ACTION_OPEN || code == ACTION_SAVE) {
        Size size = getContentSize();
        if (auto menu =
                SettingsSaveMenu::create(code == ACTION_SAVE, size.width, size.height, canvas)) {
            // The slot's log goes with its picture: kept beside it, brought back with it.
            menu->setOnWillOpen([this](int slot) {
                if (recorder) {
                    recorder->expectOpening(SlotDrawingLog::load(slot));
                }
            });
            menu->setOnSaved([this](int slot, bool written) {
                // When the picture was not written, the slot's log is left as it was too. After a
                // good save, a recorder without a log makes store remove the one an earlier save
                // left.
                if (written) {
                    SlotDrawingLog::store(slot, recorder ? recorder->getLog() : nullptr);
                }
            });
            // The menu is captured as a plain pointer: its own button holds this callback, and an
            // owning pointer would make the menu keep itself alive.
            SaveMenuReplays::addButtons(*menu, [this, grid = menu.get()](int slot) {
                // A tap is ignored while the menu is asking for confirmation, working or already
                // leaving, so it cannot start a replay in the middle of that.
                if (grid->isConfirming() || grid->isBusy() || grid->isExiting()) {
                    return;
                }
                grid->exit();
                // The delay is the fade time of the overlays, which lets the menu disappear before
                // the drawing starts to move.
                startReplay(SlotDrawingLog::load(slot), Overlay::FADE_SECONDS);
            });
            addChild(menu, 10);
        }
    } else if (code == ACTION_SHARE) {
        share();
    } else if (code == ACTION_REPLAY && recorder && recorder->getLog()) {
        // Passes a copy, so the recorder keeps its own log while the player owns the one it plays.
        startReplay(*recorder->getLog());
    } else if (code == ACTION_EXPORT && exportLog) {
        // Taken out and reset at once, so one request makes at most one export. The scheduled call
        // then owns the log, as neither the player nor this member has to keep it until the next
        // frame.
        DrawingLog log = std::move(*exportLog);
        exportLog.reset();
        if (settingsCanShare()) {
            Settings::showLoading();
            // A frame first, so that the indicator is up while the film is made.
            scheduleOnce([this, log = std::move(log)](float) { exportReplay(log); }, 0,
                         "export-replay");
        }
    }
}

bool TabrioLayer::settingsCanShare() {
    engine::logDebug("Fromm cpp : Can share");
    return host::HostActivity::fromCPPCanShare();
}

// Builds a fresh node with the look of a live one, so that the board can be drawn off screen
// without moving its nodes out of the scene. Missing and hidden nodes give null, which is how a
// switched-off ruling, frame or title stays out of the picture. The general sprite case comes
// last, after the nodes that need treatment of their own.
Ptr<engine::Node> TabrioLayer::shareCopyOf(engine::Node* node, Size canvasSize) {
    if (!node || !node->isVisible()) {
        return nullptr;
    }
    Ptr<engine::Node> copy;
    bool keepPlacement = true;
    if (node == canvas) {
        auto sprite = engine::Sprite::createWithTexture(Ptr<engine::Texture>(canvas->getTexture()));
        sprite->setAnchorPoint({0.5f, 0.5f});
        // Centred in the target, whose size is the canvas's whole pixels and may differ by a
        // fraction from the visible size. The node's own placement is therefore not copied below.
        sprite->setPosition(canvasSize.width * 0.5f, canvasSize.height * 0.5f);
        // The canvas keeps its rows bottom-up, so its texture shows upside down as is.
        sprite->setFlippedY(true);
        copy = sprite;
        keepPlacement = false;
    } else if (node == frameSprite) {
        // The picture is loaded anew by the tag that updateFrame left on the live frame. The size
        // and cap insets are copied as well, so the corners are stretched no more than on screen.
        auto frame = engine::NineSliceSprite::create(
            frameSprite->getTag() == 1 ? "background_border_small.png" : "background_border.png");
        if (!frame) {
            return nullptr;
        }
        frame->setContentSize(frameSprite->getContentSize());
        frame->setCapInsets(frameSprite->getCapInsets());
        copy = frame;
    } else if (node == titleLabel) {
        copy = engine::Label::createWithTTF(titleLabel->getString(), Settings::getFontName(), 50,
                                            Size(0, 0), engine::TextHAlignment::LEFT,
                                            engine::TextVAlignment::TOP);
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        copy = engine::Sprite::createWithTexture(Ptr<engine::Texture>(sprite->getTexture()));
    }
    if (!copy) {
        return nullptr;
    }
    copy->setScale(node->getScaleX(), node->getScaleY());
    copy->setRotation(node->getRotation());
    if (keepPlacement) {
        copy->setAnchorPoint(node->getAnchorPoint());
        copy->setPosition(node->getPosition());
    }
    return copy;
}

// Draws copies of the board's layers into an off-screen target and saves it as a picture. The
// loading indicator goes up before the work; from then on each way out has to take it down, here
// when there is no target and in settingsShareReady once the write has ended.
void TabrioLayer::share() {
    if (!settingsCanShare() || !canvas) {
        return;
    }
    engine::logDebug("Fromm cpp : Share");
    Settings::showLoading();
    Size size(static_cast<float>(canvas->getWidth()), static_cast<float>(canvas->getHeight()));
    auto target = engine::RenderTarget::create(canvas->getWidth(), canvas->getHeight());
    if (!target) {
        Settings::hideLoading();
        toastShareFailed();
        return;
    }
    target->begin();
    // From back to front, as the layers lie on screen. The wet canvas, an open module and the
    // trace stars are not listed and so do not appear in the shared picture.
    for (engine::Node* node :
         {static_cast<engine::Node*>(backgroundColorSprite),
          static_cast<engine::Node*>(backgroundGridSprite), static_cast<engine::Node*>(canvas),
          static_cast<engine::Node*>(backgroundNoiseSprite),
          static_cast<engine::Node*>(frameSprite), static_cast<engine::Node*>(titleLabel)}) {
        if (auto copy = shareCopyOf(node, size)) {
            target->renderNode(copy.get());
        }
    }
    target->end();
    // The board and its frame cover every pixel: the share image is written without an
    // alpha channel, a quarter fewer bytes to filter and deflate.
    target->saveToFile(
        SHARE_FILE_NAME, engine::RenderTarget::ImageFormat::PNG, false,
        [this](engine::RenderTarget* t, const std::string& path) { settingsShareReady(t, path); });
}

void TabrioLayer::settingsShareReady(engine::RenderTarget*, const std::string& path) {
    Settings::hideLoading();
    // A write that failed is said so; the host gets no path to a picture that is not there.
    if (path.empty()) {
        toastShareFailed();
        return;
    }
    engine::logDebug("Finished rendering at %s.", path.c_str());
    host::HostActivity::fromCPPShare(path);
}

void TabrioLayer::menuActionsReplay() {
    openParent(ACTION_REPLAY);
}

// Starts at most one player at a time: a running replay, a missing log or a missing canvas makes
// it return false with nothing changed. The log is taken by value and moved into the player.
bool TabrioLayer::startReplay(std::optional<DrawingLog> log, float delay) {
    if (!log || !canvas || replay) {
        return false;
    }
    if (traceStars) {
        // The stars get the same notice as when a finger lands on the board in canvasOnTouchBegan.
        traceStars->touchBegan();
    }
    Size size = getContentSize();
    auto player = BoardReplay::create(size.width, size.height, canvas, std::move(*log));
    if (!player) {
        return false;
    }
    // Clearing the pointer is what allows the next replay to start.
    player->setOnStopped([this] { replay = nullptr; });
    // The callback holds its own copy of the log, taken from the player because the argument has
    // been moved away. Each request fills exportLog again, and afterParent empties it.
    player->setOnExport([this, log = player->getReplay().getLog()] {
        exportLog = log;
        openParent(ACTION_EXPORT);
    });
    player->setStartDelay(delay);
    addChild(player, 20);
    replay = player.get();
    return true;
}

// Renders the board without its chalk: colour and ruling for the part below, noise, frame and
// title for the part above. It has the canvas's size, as ReplayExport::render expects of both
// pictures. The caller makes sure there is a canvas; null comes back when no target can be made.
Ptr<engine::Image> TabrioLayer::boardLayer(bool aboveChalk) {
    Size size(static_cast<float>(canvas->getWidth()), static_cast<float>(canvas->getHeight()));
    auto target = engine::RenderTarget::create(canvas->getWidth(), canvas->getHeight());
    if (!target) {
        return nullptr;
    }
    std::vector<engine::Node*> nodes;
    if (aboveChalk) {
        nodes = {backgroundNoiseSprite, frameSprite, titleLabel};
    } else {
        nodes = {backgroundColorSprite, backgroundGridSprite};
    }
    target->begin();
    for (engine::Node* node : nodes) {
        if (auto copy = shareCopyOf(node, size)) {
            target->renderNode(copy.get());
        }
    }
    target->end();
    return target->newImage();
}

bool TabrioLayer::exportReplay(const DrawingLog& log) {
    std::string path = engine::FileUtils::getInstance().getWritablePath() + EXPORT_FILE_NAME;
    bool written = false;
    // The board pictures are made at the canvas's size and laid pixel on pixel over the replayed
    // drawing. A log recorded on a board of another size is therefore not rendered and ends in the
    // failure toast.
    if (canvas && log.getWidth() == canvas->getWidth() && log.getHeight() == canvas->getHeight()) {
        Ptr<engine::Image> under = boardLayer(false), over = boardLayer(true);
        ReplayExport::Result film = ReplayExport::render(log, under.get(), over.get());
        // Counts as written only when the film was encoded and the file then stored; the host is
        // given the path in no other case.
        written = !film.webp.empty() &&
                  engine::FileUtils::writeFileAtomically(path, film.webp.data(), film.webp.size());
        if (written) {
            engine::log("Replay written at %s (%d frames, %d x %d).", path.c_str(), film.frames,
                        film.width, film.height);
        }
    }
    // Takes down the indicator that afterParent put up, whether or not the export worked.
    Settings::hideLoading();
    if (!written) {
        toastShareFailed();
        return false;
    }
    host::HostActivity::fromCPPShare(path);
    return true;
}

void TabrioLayer::stopReplay() {
    if (replay) {
        replay->stop();
    }
}

void TabrioLayer::modulesNeedToClear() {
    if (canvas) {
        canvas->clearDrawing();
    }
    // A new model: a new count.
    if (traceStars) {
        traceStars->modelShown(currentModule);
    }
}

void TabrioLayer::enableWetCanvas(bool on) {
    if (wetCanvas) {
        wetCanvas->setEnabled(on);
    }
}

// Slides the tools off the screen, or back. The arrow's flip tells which: unflipped means the
// tools are shown and this tap hides them. The targets come from toolLayout and not from where the
// tools are now, so a tap in the middle of a slide still ends in the right place.
void TabrioLayer::arrowButtonTouched(engine::Widget* sender, engine::Widget::TouchEventType kind) {
    auto* arrow = dynamic_cast<engine::Button*>(sender);
    if (kind != engine::Widget::TouchEventType::Ended || !arrow) {
        return;
    }
    bool hiding = !arrow->isFlippedX();
    arrow->setFlippedX(hiding);
    // Slides still running are ended first; otherwise two moves would pull the same tool towards
    // different places.
    for (engine::Node* tool :
         {static_cast<engine::Node*>(menuChalks), static_cast<engine::Node*>(menuActions),
          static_cast<engine::Node*>(menuModules), static_cast<engine::Node*>(menuEraser)}) {
        if (tool) {
            tool->stopAllActions();
        }
    }
    Size visible = getContentSize();
    constexpr float duration = 0.3f;
    auto moveTo = [&](engine::Node* tool, Vec2 target) {
        if (tool) {
            tool->runAction(engine::MoveTo::create(duration, target));
        }
    };
    const ToolLayout& rest = toolLayout;
    Vec2 chalksAt, actionsAt, eraserAt;
    if (menuChalks) {
        // The tray is anchored at its left edge, so it has to go left by its scaled width: 400
        // wide at scale 0.5 goes to x = -200, with its right edge just at the screen's.
        float x = hiding ? -menuChalks->getContentSize().width * rest.chalks.scale
                         : rest.chalks.position.x;
        chalksAt = {x, menuChalks->getPositionY()};
        moveTo(menuChalks, chalksAt);
    }
    if (menuActions) {
        Vec2 shown = rest.actions.position;
        // Anchored at the right edge, so the target lies a full scaled width beyond the screen: on
        // a screen 1200 wide, actions 300 wide go to x = 1500 and cover 1200 to 1500. The picker
        // below is moved in the same way.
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
        float trayHeight = menuChalks ? menuChalks->getContentSize().height : 0;
        // A sponge in a row above the tray goes down below the screen's edge as well.
        float hidden = -trayHeight - rest.eraser.position.y;
        // With a tray 120 high, a sponge resting at 0 goes to -120 and one resting at 150 goes to
        // -270.
        eraserAt = {menuEraser->getPositionX(), hiding ? hidden : rest.eraser.position.y};
        moveTo(menuEraser, eraserAt);
    }
    // The canvas refuses touches where the tools are going, not where they were.
    setToolTouchZones(chalksAt, eraserAt, actionsAt);
}

// Choosing a chalk ends the other modes: the canvas stops erasing, the wet canvas is switched off,
// the sponge loses its selection and zoom mode is left.
void TabrioLayer::menuChalkColorSelected(engine::Color3B color) {
    if (canvas) {
        canvas->setColor(color);
        canvas->setEraseMode(false);
    }
    enableWetCanvas(false);
    if (menuEraser) {
        menuEraser->setSelected(false);
    }
    if (menuActions) {
        menuActions->enableZoomMode(false);
    }
    // The fifth choice since the count was last reset shows the toast and starts the count again.
    // Opening the chalk menu resets it as well, so the toast comes only after five choices without
    // that menu in between.
    if (++chalkSelectionCount > 4) {
        chalkSelectionCount = 0;
        Settings::showToast(LanguageManager::getInstance().getStringForKey("chalk_toast"), false);
    }
}

// The counterpart of menuChalkColorSelected. It is also called from restoreBoardState, to bring
// back a board that was left with the sponge in hand.
void TabrioLayer::menuEraserSelected() {
    if (menuChalks) {
        menuChalks->disable();
    }
    if (canvas) {
        canvas->setEraseMode(true);
    }
    enableWetCanvas(Settings::isWetSpongeEnabled());
    if (menuActions) {
        menuActions->enableZoomMode(false);
    }
}

void TabrioLayer::menuActionsUndo() {
    if (canvas) {
        canvas->undo();
    }
}

void TabrioLayer::menuActionsRedo() {
    if (canvas) {
        canvas->redo();
    }
}

void TabrioLayer::menuActionsClear() {
    if (canvas) {
        canvas->clearDrawing();
    }
    // The wet canvas is a surface of its own that clearing the drawing does not reach. An open
    // module stays as it is.
    if (wetCanvas) {
        wetCanvas->clear();
    }
}

// Drawing and panning exclude each other: while the zoom view takes touches, the tray, the sponge,
// the canvas and the wet canvas do not. On leaving, the wet canvas comes back only if the sponge
// is in hand and the setting is on.
void TabrioLayer::menuActionsZoom(bool on) {
    if (menuChalks) {
        menuChalks->setEnabled(!on);
    }
    if (menuEraser) {
        menuEraser->setEnabled(!on);
    }
    if (canvas) {
        canvas->setEnabled(!on);
    }
    // Used without a null test, because init fails when there is no zoom view.
    zoomView->setTouchEnabled(on);
    enableWetCanvas(!on && canvas && canvas->isEraseMode() && Settings::isWetSpongeEnabled());
    if (!on) {
        // The eraser keeps its size under the finger, whatever the zoom: a width of 60 at zoom 2
        // becomes 30 on the board, which again looks 60 wide on the screen.
        float width = Settings::chalkGetEraserStrokeWidth() / zoomView->getZoomScale();
        if (canvas) {
            canvas->setEraserStrokeWidth(width);
        }
        if (wetCanvas) {
            wetCanvas->setStrokeWidth(width);
        }
    }
}

void TabrioLayer::updateBackground(Size visible) {
    bool dark = Settings::isBackgroundDark();
    int colorTag = dark ? BOARD_COLOR_DARK : BOARD_COLOR_GREEN;
    // The tag remembers which picture is loaded, so an update that changes nothing here does not
    // read the file again.
    if (backgroundColorSprite->getTag() != colorTag || neverLoaded(backgroundColorSprite)) {
        backgroundColorSprite->setTag(colorTag);
        showStretched(backgroundColorSprite,
                      dark ? "background_color_black.png" : "background_color_green.png", visible);
    }

    int type = shownRuling();
    if (backgroundGridSprite->getTag() != type || neverLoaded(backgroundGridSprite)) {
        backgroundGridSprite->setTag(type);
        // Types 0 and 1 are the plain board: the sprite is only hidden and keeps whatever picture
        // it had. Until a first ruling has been loaded it has no size, so this branch runs at each
        // update.
        backgroundGridSprite->setVisible(type > 1);
        if (type > 1) {
            showStretched(backgroundGridSprite, gridFileName(type), visible);
        }
    }

    if (backgroundNoiseSprite->getTag() != colorTag || neverLoaded(backgroundNoiseSprite)) {
        backgroundNoiseSprite->setTag(colorTag);
        showStretched(backgroundNoiseSprite,
                      dark ? "background_noise_black.png" : "background_noise_green.png", visible);
    }
}

int TabrioLayer::shownRuling() const {
    // A module lays its own ruling over the parent's choice without replacing it.
    if (currentModule && Modules::isMathType(currentModule->getType())) {
        return RULING_PLAIN;
    }
    if (currentModule && Modules::isWritingsType(currentModule->getType())) {
        return RULING_HANDWRITING;
    }
    return Settings::getBackgroundType();
}

void TabrioLayer::updateFrame(Size visible) {
    int type = Settings::getFrameType();
    if (type == 0) {
        frameSprite->setVisible(false);
        // Tag 0 differs from every type that is drawn, so choosing a frame again, even the same
        // one, enters the branch below, where it is made visible.
        frameSprite->setTag(0);
    } else if (frameSprite->getTag() != type || neverLoaded(frameSprite)) {
        frameSprite->setVisible(true);
        frameSprite->setTag(type);
        frameSprite->initWithFile(type == 1 ? "background_border_small.png"
                                            : "background_border.png");
        frameSprite->setContentSize(visible);
        frameSprite->setPosition(visible.width / 2, visible.height / 2);
        Size s = frameSprite->getContentSize();
        // The insets are shares of the frame's size on screen. At 1000 x 600, type 1 keeps borders
        // of 50 and 30 around a stretching middle of 900 x 540; the other frame keeps 80 and 60
        // around 840 x 480.
        float fx = type == 1 ? 0.05f : 0.08f;
        float fy = type == 1 ? 0.05f : 0.1f;
        frameSprite->setCapInsets(engine::Rect(
            s.width * fx, s.height * fy, s.width - 2 * s.width * fx, s.height - 2 * s.height * fy));
    }
    if (titleLabel) {
        // The title belongs to frame type 2. layOutTools, which runs later in the same update, may
        // still hide it for want of room.
        titleLabel->setVisible(type == 2);
    }
}

void TabrioLayer::didBecomeActive(bool active) {
    // A repeated notice of the same state is ignored, so it neither repairs nor saves a second
    // time.
    if (active == isActive) {
        return;
    }
    isActive = active;
    if (active) {
        repairDrawingSurfaces();
    } else {
        // What is saved is the child's board, not a replay's frame.
        stopReplay();
        saveBoardState();
    }
}

Ptr<DrawingCanvas> TabrioLayer::createCanvas() {
    Size visible = visibleSize();
    auto board = DrawingCanvas::create(static_cast<int>(visible.width),
                                       static_cast<int>(visible.height), true, true, true, true);
    if (!board) {
        return nullptr;
    }
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(visible.width / 2, visible.height / 2);
    using namespace std::placeholders;
    board->setOnTouchBeganListener(std::bind(&TabrioLayer::canvasOnTouchBegan, this, _1, _2, _3));
    board->setOnTouchEndedListener(std::bind(&TabrioLayer::canvasOnTouchEnded, this, _1, _2, _3));
    board->setOnHistoryStateChangedListener(
        std::bind(&TabrioLayer::canvasOnHistoryChanged, this, _1, _2, _3));
    board->setOnDrawingChangedListener([this](DrawingCanvas* c) { canvasOnDrawingChanged(c); });
    // The recorder was made just before in init, and from here on it follows what happens on this
    // canvas.
    board->setObserver(recorder);
    return board;
}

// Brings back surfaces whose content was lost. The chalk is loaded again from the autosave's
// latest drawing, and without one nothing is loaded. The wet canvas is only reset, since no copy
// of it is kept.
void TabrioLayer::repairDrawingSurfaces() {
    if (canvas && canvas->needToReset()) {
        // Repaired in place: the canvas keeps its configuration, zones, history and
        // listeners, and overlays that hold it (the save menu) keep a live canvas.
        canvas->restoreContext();
        if (engine::Image* drawing = autosave ? autosave->getDrawing() : nullptr) {
            // Fitted: the latest drawing may be from before the board was resized.
            canvas->loadImageFitted(*drawing, false);
        }
    }
    if (wetCanvas && wetCanvas->needToReset()) {
        wetCanvas->resetCanvas();
        if (canvas) {
            // The sponge's width on a zoomed board, as the canvas has it.
            wetCanvas->setStrokeWidth(canvas->getEraserStrokeWidth());
        }
    }
}

BoardState TabrioLayer::currentBoardState() const {
    BoardState state;
    state.moduleType = currentModule ? static_cast<int>(currentModule->getType()) : 0;
    if (currentModule) {
        state.exercise = currentModule->getShownExercise();
    }
    if (canvas && canvas->isEraseMode()) {
        // With the sponge in hand a marker is stored in place of a chalk, and restoreBoardState
        // tests for it before it treats the value as an index.
        state.chalkIndex = BoardState::SPONGE;
    } else if (menuChalks) {
        // A negative index from the tray is stored as the first chalk.
        state.chalkIndex = std::max(menuChalks->getSelectedColorIndex(), 0);
    }
    state.historyIndex = canvas ? canvas->getHistoryIndex() : 0;
    return state;
}

void TabrioLayer::saveBoardState() {
    if (!autosave || !canvas) {
        return;
    }
    auto snapshots = canvas->getHistoryList();
    BoardState state = currentBoardState();
    // A history that is too long is left out as a whole, not shortened, and the index goes to 0
    // with it because it counts positions in that list. The drawing itself does not depend on
    // this: the autosave has it from drawingChanged.
    if (static_cast<int>(snapshots.size()) > BoardStateFile::MAX_SNAPSHOTS) {
        snapshots.clear();
        state.historyIndex = 0;
    }
    const DrawingLog* log = recorder ? recorder->getLog() : nullptr;
    // The log is encoded here, so the autosave gets bytes that no longer change while the recorder
    // goes on adding to its log. Without a log it gets null.
    autosave->save(state, std::move(snapshots),
                   log ? std::make_shared<const std::vector<uint8_t>>(log->encode()) : nullptr);
}

void TabrioLayer::finishSavingBoardState() {
    // The replay ends first so that the board itself is what gets saved, and finish comes after
    // the last save has been handed over.
    stopReplay();
    saveBoardState();
    if (autosave) {
        autosave->finish();
    }
}

// Brings back the last session in an order that counts: module, chalk or sponge, drawing, history,
// and only then the observers of the board, so that they begin from the restored state. Without
// saved contents the recorder starts on a blank board.
void TabrioLayer::restoreBoardState() {
    autosave = std::make_shared<BoardAutosave>(engine::FileUtils::getInstance().getWritablePath() +
                                               BoardStateFile::FILE_NAME);
    if (!canvas) {
        return;
    }
    std::optional<BoardStateFile::Contents> saved = autosave->load();
    if (saved) {
        const BoardState& state = saved->state;
        // The module first, so the drawing is loaded over the exercise it was copied from.
        if (state.moduleType != 0 && menuModules && Settings::modulesAreShown()) {
            menuModules->select(static_cast<MenuModules::ModuleType>(state.moduleType));
            // The exercise the drawing was copied from; a file without one keeps the new.
            if (currentModule && state.exercise.type != MenuModules::ModuleType::None) {
                currentModule->showExercise(state.exercise);
            }
        }
        if (state.chalkIndex == BoardState::SPONGE) {
            if (menuEraser) {
                menuEraser->setSelected(true);
            }
            // Called directly, so erase mode is entered on the canvas even when there is no sponge
            // tool to select.
            menuEraserSelected();
        } else if (menuChalks) {
            menuChalks->enable(state.chalkIndex);
            // If the tray did not take the saved index, the first chalk is enabled instead, so the
            // colour passed to the canvas belongs to a selected chalk.
            if (menuChalks->getSelectedColorIndex() != state.chalkIndex) {
                menuChalks->enable(0);
            }
            canvas->setColor(menuChalks->getSelectedColor());
        }
        canvas->loadImage(*saved->drawing, false);
        // Undo would put a snapshot on this canvas, so each one must have its size. A single
        // mismatch drops the whole list, because the saved index counts positions in it; the
        // drawing loaded above stays either way.
        bool sameSize = true;
        for (const auto& snapshot : saved->snapshots) {
            sameSize = sameSize && snapshot->getWidth() == canvas->getWidth() &&
                       snapshot->getHeight() == canvas->getHeight();
        }
        if (Settings::isUndoRedoEnabled() && sameSize) {
            canvas->setHistoryList(std::move(saved->snapshots), false);
            canvas->setHistoryIndex(state.historyIndex);
            // Called by hand so that the undo and redo buttons match the list and position just
            // set.
            canvasOnHistoryChanged(canvas, canvas->canUndo(), canvas->canRedo());
        }
    }
    // What was drawn before the restart is no new tracing of the model.
    if (traceStars) {
        traceStars->modelShown(currentModule);
    }
    if (saved) {
        // The canvas already shows the restored drawing when the recorder takes up its log. Only
        // the log is moved out here; saved->drawing is still needed below.
        recorder->resume(std::move(saved->log), *canvas);
    } else {
        recorder->startBlank(*canvas);
    }
    // The autosave learns what is on the board now: the drawing just loaded or, for a blank start,
    // a picture taken from the canvas.
    autosave->started(saved ? saved->drawing : canvas->newImage(), currentBoardState());
    updateReplayButton();
}

void TabrioLayer::canvasOnHistoryChanged(DrawingCanvas*, bool canUndo, bool canRedo) {
    if (menuActions) {
        menuActions->updateHistory(canUndo, canRedo);
    }
}

void TabrioLayer::canvasOnTouchBegan(DrawingCanvas* sender, engine::Touch*,
                                     DrawingCanvas::TouchEvent) {
    if (traceStars) {
        traceStars->touchBegan();
    }
    // The sponge cursor follows the finger instead of the button.
    if (sender->isEraseMode() && Settings::isSpongeMovingEnabled() && menuEraser) {
        menuEraser->setVisible(false);
    }
}

void TabrioLayer::canvasOnTouchEnded(DrawingCanvas*, engine::Touch*, DrawingCanvas::TouchEvent) {
    if (menuEraser) {
        // Shown again without asking for the mode or the setting, so a sponge hidden when the
        // touch began comes back even if either has changed since.
        menuEraser->setVisible(true);
    }
    if (traceStars) {
        traceStars->strokeEnded();
    }
}

void TabrioLayer::updateReplayButton() {
    if (menuActions) {
        const DrawingLog* log = recorder ? recorder->getLog() : nullptr;
        // A log without content counts as none, so the button is not offered for a replay with
        // nothing to show.
        menuActions->setReplayAvailable(log && !log->empty());
    }
}

void TabrioLayer::canvasOnDrawingChanged(DrawingCanvas* sender) {
    updateReplayButton();
    // The canvas has its listeners from createCanvas on, but the autosave is made only in
    // restoreBoardState; changes before that are not kept.
    if (!autosave) {
        return;
    }
    // The canvas shows the snapshot at its history position: shared, not copied.
    int index = sender->getHistoryIndex();
    auto snapshots = sender->getHistoryList();
    // The history index counts from 1: at 3 the board shows snapshots[2]. At 0, or beyond the
    // list, no snapshot stands for the board and a new picture is taken from the canvas.
    autosave->drawingChanged(index > 0 && index <= static_cast<int>(snapshots.size())
                                 ? snapshots[index - 1]
                                 : sender->newImage());
    // Comes after drawingChanged, so the state and history are saved when the autosave already has
    // the drawing they belong to.
    saveBoardState();
}
