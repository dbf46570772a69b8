// The board's learning modules: the picker in the top corner, the module it opens over
// the board (math or writing, with its ruling), closed when another kind is picked or
// modules are switched off.
#include "app/BoardFrame.h"
#include "app/TabrioLayer.h"
#include "modules/ModuleMath.h"
#include "modules/ModuleWritings.h"
#include "settings/Settings.h"

using engine::Ptr;
using engine::Size;

void TabrioLayer::createModulePicker() {
    if (auto picker = MenuModules::create()) {
        picker->setAnchorPoint({1, 1});
        picker->setOnSelected([this](MenuModules::ModuleType kind) { menuModulesSelected(kind); });
        addChild(picker, Z_TOOLS);
        menuModules = picker.get();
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
        updateBackground(visible);
    }
}

void TabrioLayer::updateCurrentModule() {
    if (currentModule) {
        float sideWood = boardFrameFor(Settings::getFrameType()).tools.sideWood;
        currentModule->fitInto(
            {toolLayout.freeBottom, toolLayout.freeTop, sideWood, toolLayout.actionsBox});
        currentModule->updateFromSettings();
    }
}

void TabrioLayer::closeCurrentModule() {
    Modules* module = currentModule;
    currentModule = nullptr;
    if (traceStars) {
        traceStars->modelClosed();
    }
    module->cancel();
}

void TabrioLayer::menuModulesSelected(MenuModules::ModuleType kind) {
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
        // It lays its solution and table on this screen between the tools and the menus,
        // so that a menu opened beside the table is not hidden under it.
        static_assert(Z_TOOLS < ModuleMath::OVERLAY_Z && ModuleMath::OVERLAY_Z < Z_MENUS);
        module = ModuleMath::create(width, height, this, kind);
    } else if (Modules::isWritingsType(kind)) {
        module = ModuleWritings::create(width, height, kind);
    }
    if (module) {
        module->setOnNeedToClear([this] { modulesNeedToClear(); });
        module->setPosition(visible.width / 2, visible.height / 2);
        boardContainer->addChild(module, Z_MODULE);
        currentModule = module.get();
        if (traceStars) {
            traceStars->modelShown(currentModule);
        }
        updateFromSettings();
    } else if (closing) {
        // Back to the ruling the parent chose.
        updateFromSettings();
    }
    // A module opened shows its first exercise without wiping the board: nothing else
    // would write it.
    saveBoardState();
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
