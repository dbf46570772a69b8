// What the board's tools do: a chalk or the sponge (dry, and wet where the setting asks)
// becomes the canvas's tool, the action bar undoes, redoes, clears and zooms, and a long
// touch on a chalk opens its settings.
#include "app/TabrioLayer.h"
#include "canvas/WetDrawingCanvas.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "tools/SettingsChalkMenu.h"

using engine::Size;

namespace {

// A child switching chalks again and again is told, once in so many picks, that a long
// touch changes a chalk.
constexpr int PICKS_BEFORE_HINT = 4;

} // namespace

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
    if (++chalkSelectionCount > PICKS_BEFORE_HINT) {
        chalkSelectionCount = 0;
        Settings::showToast(LanguageManager::getInstance().getStringForKey("chalk_toast"), false);
    }
}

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

void TabrioLayer::updateWetCanvas(Size visible) {
    if (Settings::isWetSpongeEnabled() && !wetCanvas) {
        if (auto wet = WetDrawingCanvas::create(static_cast<int>(visible.width),
                                                static_cast<int>(visible.height))) {
            wet->setAnchorPoint({0.5f, 0.5f});
            wet->setPosition(visible.width / 2, visible.height / 2);
            boardContainer->addChild(wet, Z_WET_CANVAS);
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

void TabrioLayer::enableWetCanvas(bool on) {
    if (wetCanvas) {
        wetCanvas->setEnabled(on);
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
    if (wetCanvas) {
        wetCanvas->clear();
    }
}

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
    zoomView->setTouchEnabled(on);
    enableWetCanvas(!on && canvas && canvas->isEraseMode() && Settings::isWetSpongeEnabled());
    if (!on) {
        float width = Settings::chalkGetEraserStrokeWidth() / zoomView->getZoomScale();
        if (canvas) {
            canvas->setEraserStrokeWidth(width);
        }
        if (wetCanvas) {
            wetCanvas->setStrokeWidth(width);
        }
    }
}

void TabrioLayer::menuChalkColorNeedToChange(int position) {
    Size size = getContentSize();
    auto menu = SettingsChalkMenu::create(position, size.width, size.height);
    if (!menu) {
        return;
    }
    menu->setOnSettingsChanged([this] { settingsChalkChanged(); });
    addChild(menu, Z_MENUS);
    chalkSelectionCount = 0;
}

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
