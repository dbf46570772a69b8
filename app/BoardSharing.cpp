// The board's overlays and what may stand behind the parental gate: the settings menu,
// the slot grid for opening and saving, sharing the board as a picture, and watching the
// drawing being made again, kept as an animated picture when asked.
#include "app/ReplayExport.h"
#include "app/SaveMenuReplays.h"
#include "app/SlotDrawingLog.h"
#include "app/TabrioLayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "host/HostActivity.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings_ui/SettingsMenu.h"
#include "settings_ui/SettingsSaveMenu.h"

#include <string>

using engine::Ptr;
using engine::Size;

namespace {

void toastShareFailed() {
    Settings::showToast(LanguageManager::getInstance().getStringForKey("share_failed"), false);
}

} // namespace

void TabrioLayer::menuActionsSettings() {
    Size visible = visibleSize();
    auto menu = SettingsMenu::create(visible.width, visible.height);
    if (!menu) {
        return;
    }
    menu->setOnSettingsChanged([this] { updateFromSettings(); });
    menu->setOnSaveMenuOpened([this](bool save) { settingsSaveMenuOpened(save); });
    menu->setOnShareOpened([this](int code) { settingsShareMenuOpened(code); });
    addChild(menu, Z_MENUS);
}

void TabrioLayer::settingsSaveMenuOpened(bool save) {
    openParent(save ? ACTION_SAVE : ACTION_OPEN);
}

void TabrioLayer::settingsShareMenuOpened(int) {
    openParent(ACTION_SHARE);
}

// Runs the action at once or puts a parental gate in front of it. With parent mode on and opening
// and saving switched off, ACTION_REPLAY meets the gate; with parent mode off no code does.
void TabrioLayer::openParent(int code) {
    // Sharing asks for the gate when switched on; opening and saving when switched off.
    bool gated =
        Settings::isParentModeEnabled() &&
        (((code == ACTION_OPEN || code == ACTION_SAVE || code == ACTION_REPLAY) &&
          !Settings::isOpenSaveEnabled()) ||
         ((code == ACTION_SHARE || code == ACTION_EXPORT) && Settings::isSharingEnabled()));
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
    // The tag carries the action code through the gate; parentCheckReturn() reads it back after a
    // correct answer.
    gate->setTag(code);
    addChild(gate, Z_PARENT_GATE);
}

void TabrioLayer::parentCheckReturn(ParentView* gate, bool, bool correct) {
    // A wrong answer starts nothing: the action is simply dropped.
    if (correct) {
        afterParent(gate->getTag());
    }
}

// Does what the code asks once the gate is passed or was not needed. A replay or export whose log
// is absent falls through with nothing done.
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
                // A failed save leaves the slot's stored log as it was.
                if (written) {
                    SlotDrawingLog::store(slot, recorder ? recorder->getLog() : nullptr);
                }
            });
            // grid is a bare pointer: a Ptr kept by the menu's own buttons would make the menu own
            // itself.
            SaveMenuReplays::addButtons(*menu, [this, grid = menu.get()](int slot) {
                if (grid->isConfirming() || grid->isBusy() || grid->isExiting()) {
                    return;
                }
                grid->exit();
                // The menu is still fading when the player is added, so the replay waits that long
                // before its first stroke.
                startReplay(SlotDrawingLog::load(slot), Overlay::FADE_SECONDS);
            });
            addChild(menu, Z_MENUS);
        }
    } else if (code == ACTION_SHARE) {
        share();
    } else if (code == ACTION_REPLAY && recorder && recorder->getLog()) {
        // The log is copied, so the recorder keeps its own for the next time.
        startReplay(*recorder->getLog());
    } else if (code == ACTION_EXPORT && exportLog) {
        DrawingLog log = std::move(*exportLog);
        // Moving out of an optional leaves it engaged, so without the reset a later ACTION_EXPORT
        // would take a moved-from log for a waiting one.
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

// Builds a separate node that draws like the given one, so the live scene is neither moved nor
// reparented. A missing, hidden or unrecognised node gives null, and renderBoard() leaves it out.
Ptr<engine::Node> TabrioLayer::shareCopyOf(engine::Node* node, Size canvasSize) {
    if (!node || !node->isVisible()) {
        return nullptr;
    }
    Ptr<engine::Node> copy;
    bool keepPlacement = true;
    if (node == canvas) {
        auto sprite = engine::Sprite::createWithTexture(Ptr<engine::Texture>(canvas->getTexture()));
        // The chalk is centred on the target rather than placed as on screen: a 1024 × 768 canvas
        // puts it at (512, 384).
        sprite->setAnchorPoint({0.5f, 0.5f});
        sprite->setPosition(canvasSize.width * 0.5f, canvasSize.height * 0.5f);
        // The canvas keeps its rows bottom-up, so its texture shows upside down as is.
        sprite->setFlippedY(true);
        copy = sprite;
        keepPlacement = false;
    } else if (node == frameSprite) {
        auto frame = engine::NineSliceSprite::create(frameSprite->getFileName());
        if (!frame) {
            return nullptr;
        }
        frame->setContentSize(frameSprite->getContentSize());
        frame->setCapInsets(frameSprite->getCapInsets());
        copy = frame;
    } else if (node == titleLabel) {
        copy = createTitle(titleLabel->getString());
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        copy = engine::Sprite::createWithTexture(Ptr<engine::Texture>(sprite->getTexture()),
                                                 sprite->getTextureRect());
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

// Paints the nodes in list order, back to front, into a target of the canvas's own pixel size. The
// canvas must exist: share() and exportReplay() check it before coming here.
Ptr<engine::RenderTarget> TabrioLayer::renderBoard(std::initializer_list<engine::Node*> nodes) {
    Size size(static_cast<float>(canvas->getWidth()), static_cast<float>(canvas->getHeight()));
    auto target = engine::RenderTarget::create(canvas->getWidth(), canvas->getHeight());
    if (!target) {
        return nullptr;
    }
    target->begin();
    for (engine::Node* node : nodes) {
        if (auto copy = shareCopyOf(node, size)) {
            target->renderNode(copy.get());
        }
    }
    target->end();
    return target;
}

void TabrioLayer::share() {
    if (!settingsCanShare() || !canvas) {
        return;
    }
    engine::logDebug("Fromm cpp : Share");
    // From here the loading indicator is up, and each way out has to take it down: the failure
    // below does so itself, a finished write through settingsShareReady().
    Settings::showLoading();
    auto target = renderBoard({backgroundColorSprite, backgroundGridSprite, canvas,
                               backgroundNoiseSprite, frameSprite, titleLabel});
    if (!target) {
        Settings::hideLoading();
        toastShareFailed();
        return;
    }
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

// Takes over the log and starts a player; false when there is no log or canvas, a replay is
// already running, or the player cannot be made for this log.
bool TabrioLayer::startReplay(std::optional<DrawingLog> log, float delay) {
    if (!log || !canvas || replay) {
        return false;
    }
    if (traceStars) {
        traceStars->touchBegan();
    }
    Size size = getContentSize();
    auto player = BoardReplay::create(size.width, size.height, canvas, std::move(*log));
    if (!player) {
        return false;
    }
    // The scene owns the player, replay only points at it. stop() makes this call before the
    // player removes itself, so the pointer is cleared while still valid.
    player->setOnStopped([this] { replay = nullptr; });
    // The log comes from the player because it was moved into it above. When this runs the player
    // has stopped and the canvas is restored; exportLog holds the copy while the gate is up.
    player->setOnExport([this, log = player->getReplay().getLog()] {
        exportLog = log;
        openParent(ACTION_EXPORT);
    });
    // The delay has to be set before addChild(), since entering the screen reads it.
    player->setStartDelay(delay);
    addChild(player, Z_REPLAY);
    replay = player.get();
    return true;
}

void TabrioLayer::stopReplay() {
    // stop() clears replay through the callback set in startReplay(), so nothing is reset here.
    if (replay) {
        replay->stop();
    }
}

// The board without its chalk, either what lies behind it or what lies in front. Both lists
// together are share()'s minus the canvas, so a layer added there belongs here too.
Ptr<engine::Image> TabrioLayer::boardLayer(bool aboveChalk) {
    auto target = aboveChalk ? renderBoard({backgroundNoiseSprite, frameSprite, titleLabel})
                             : renderBoard({backgroundColorSprite, backgroundGridSprite});
    return target ? target->newImage() : nullptr;
}

bool TabrioLayer::exportReplay(const DrawingLog& log) {
    std::string path = engine::FileUtils::getInstance().getWritablePath() + EXPORT_FILE_NAME;
    bool written = false;
    // The layers are rendered at the canvas's size, so a log of another size is refused: 1024 ×
    // 768 on a 1280 × 800 canvas ends in the toast.
    if (canvas && log.getWidth() == canvas->getWidth() && log.getHeight() == canvas->getHeight()) {
        Ptr<engine::Image> under = boardLayer(false), over = boardLayer(true);
        ReplayExport::Result film = ReplayExport::render(log, under.get(), over.get());
        written = !film.webp.empty() &&
                  engine::FileUtils::writeFileAtomically(path, film.webp.data(), film.webp.size());
        if (written) {
            engine::log("Replay written at %s (%d frames, %d x %d).", path.c_str(), film.frames,
                        film.width, film.height);
        }
    }
    // Takes down the indicator afterParent() put up, for success and failure alike.
    Settings::hideLoading();
    if (!written) {
        toastShareFailed();
        return false;
    }
    host::HostActivity::fromCPPShare(path);
    return true;
}
