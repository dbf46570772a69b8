// The board's canvas and the board it keeps across runs: the canvas made and listened
// to, its lost surfaces repaired when focus comes back, and the drawing, its history,
// the module and the tool saved as they change and put back at the next start.
#include "app/TabrioLayer.h"
#include "canvas/WetDrawingCanvas.h"
#include "engine/platform/FileUtils.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;
using engine::Size;

Ptr<DrawingCanvas> TabrioLayer::createCanvas() {
    Size visible = visibleSize();
    auto board = DrawingCanvas::create(static_cast<int>(visible.width),
                                       static_cast<int>(visible.height), true, true, true, true);
    if (!board) {
        return nullptr;
    }
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(visible.width / 2, visible.height / 2);
    board->setOnTouchBeganListener(
        [this](DrawingCanvas* sender, engine::Touch* touch, DrawingCanvas::TouchEvent event) {
            canvasOnTouchBegan(sender, touch, event);
        });
    board->setOnTouchEndedListener(
        [this](DrawingCanvas* sender, engine::Touch* touch, DrawingCanvas::TouchEvent event) {
            canvasOnTouchEnded(sender, touch, event);
        });
    board->setOnHistoryStateChangedListener(
        [this](DrawingCanvas* sender, bool canUndo, bool canRedo) {
            canvasOnHistoryChanged(sender, canUndo, canRedo);
        });
    board->setOnDrawingChangedListener([this](DrawingCanvas* c) { canvasOnDrawingChanged(c); });
    board->setObserver(recorder);
    return board;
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
        menuEraser->setVisible(true);
    }
    if (traceStars) {
        traceStars->strokeEnded();
    }
}

void TabrioLayer::canvasOnDrawingChanged(DrawingCanvas* sender) {
    updateReplayButton();
    if (!autosave) {
        return;
    }
    // The canvas shows the snapshot at its history position: shared, not copied.
    int index = sender->getHistoryIndex();
    auto snapshots = sender->getHistoryList();
    autosave->drawingChanged(index > 0 && index <= static_cast<int>(snapshots.size())
                                 ? snapshots[index - 1]
                                 : sender->newImage());
    saveBoardState();
}

void TabrioLayer::updateReplayButton() {
    if (menuActions) {
        const DrawingLog* log = recorder ? recorder->getLog() : nullptr;
        menuActions->setReplayAvailable(log && !log->empty());
    }
}

void TabrioLayer::didBecomeActive(bool active) {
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
    state.moduleType =
        static_cast<int>(currentModule ? currentModule->getType() : MenuModules::ModuleType::None);
    if (currentModule) {
        state.exercise = currentModule->getShownExercise();
    }
    if (canvas && canvas->isEraseMode()) {
        state.chalkIndex = BoardState::SPONGE;
    } else if (menuChalks) {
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
    if (static_cast<int>(snapshots.size()) > BoardStateFile::MAX_SNAPSHOTS) {
        snapshots.clear();
        state.historyIndex = 0;
    }
    const DrawingLog* log = recorder ? recorder->getLog() : nullptr;
    autosave->save(state, std::move(snapshots),
                   log ? std::make_shared<const std::vector<uint8_t>>(log->encode()) : nullptr);
}

void TabrioLayer::finishSavingBoardState() {
    stopReplay();
    saveBoardState();
    if (autosave) {
        autosave->finish();
    }
}

void TabrioLayer::restoreBoardState() {
    autosave = std::make_shared<BoardAutosave>(engine::FileUtils::getInstance().getWritablePath() +
                                               BoardStateFile::FILE_NAME);
    if (!canvas) {
        return;
    }
    std::optional<BoardStateFile::Contents> saved = autosave->load();
    if (saved) {
        const BoardState& state = saved->state;
        auto module = static_cast<MenuModules::ModuleType>(state.moduleType);
        // The module first, so the drawing is loaded over the exercise it was copied from.
        if (module != MenuModules::ModuleType::None && menuModules && Settings::modulesAreShown()) {
            menuModules->select(module);
            // The exercise the drawing was copied from; a file without one keeps the new.
            if (currentModule && state.exercise.type != MenuModules::ModuleType::None) {
                currentModule->showExercise(state.exercise);
            }
        }
        if (state.chalkIndex == BoardState::SPONGE) {
            if (menuEraser) {
                menuEraser->setSelected(true);
            }
            menuEraserSelected();
        } else if (menuChalks) {
            menuChalks->enable(state.chalkIndex);
            if (menuChalks->getSelectedColorIndex() != state.chalkIndex) {
                menuChalks->enable(0);
            }
            canvas->setColor(menuChalks->getSelectedColor());
        }
        // Fitted: the board may have another shape than when it was saved, and a cut
        // drawing would be saved cut.
        canvas->loadImageFitted(*saved->drawing, false);
        bool sameSize = true;
        for (const auto& snapshot : saved->snapshots) {
            sameSize = sameSize && snapshot->getWidth() == canvas->getWidth() &&
                       snapshot->getHeight() == canvas->getHeight();
        }
        if (Settings::isUndoRedoEnabled() && sameSize) {
            canvas->setHistoryList(std::move(saved->snapshots), false);
            canvas->setHistoryIndex(state.historyIndex);
            canvasOnHistoryChanged(canvas, canvas->canUndo(), canvas->canRedo());
        }
    }
    // What was drawn before the restart is no new tracing of the model.
    if (traceStars) {
        traceStars->modelShown(currentModule);
    }
    if (saved) {
        recorder->resume(std::move(saved->log), *canvas);
    } else {
        recorder->startBlank(*canvas);
    }
    autosave->started(saved ? saved->drawing : canvas->newImage(), currentBoardState());
    updateReplayButton();
}
