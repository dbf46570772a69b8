#include "app/TabrioLayer.h"

#include "canvas/WetDrawingCanvas.h"
#include "engine/platform/Device.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <string>

using engine::Ptr;
using engine::Size;
using engine::Vec2;

namespace {

constexpr int BOARD_COLOR_DARK = 0;
constexpr int BOARD_COLOR_GREEN = 1;

Size visibleSize() {
    return engine::SceneRunner::instance().getVisibleSize();
}

// The ruling picture for a background type; empty for the plain board (0 and 1).
std::string gridFileName(int type) {
    if (type <= 1) {
        return {};
    }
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
    setPosition(engine::SceneRunner::instance().getVisibleOrigin());
    setContentSize(visible);
    Vec2 centre(visible.width / 2, visible.height / 2);

    // A ruling that a learning module imposed does not survive a restart.
    if (Settings::modulesDidChangeBackground()) {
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
    boardContainer->addChild(colorSprite, 0);
    boardContainer->addChild(gridSprite, 0);
    backgroundColorSprite = colorSprite.get();
    backgroundGridSprite = gridSprite.get();

    if (auto board = createCanvas()) {
        boardContainer->addChild(board, 1);
        canvas = board.get();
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
    view->setTouchEnabled(false);
    view->setAnchorPoint({0, 0});
    view->setPosition(0, 0);
    addChild(view, 0);
    zoomView = view.get();

    updateFromSettings();
    return true;
}

void TabrioLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    boardContainer = nullptr;
}

void TabrioLayer::showStretched(engine::Sprite* sprite, const std::string& file, Size visible) {
    sprite->initWithFile(file);
    Size picture = sprite->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        sprite->setScale(visible.width / picture.width, visible.height / picture.height);
    }
}

void TabrioLayer::updateFromSettings() {
    Size visible = visibleSize();
    updateBackground(visible);
    updateFrame(visible);
}

void TabrioLayer::updateBackground(Size visible) {
    auto neverLoaded = [](const engine::Node* n) {
        return n->getContentSize().width == 0 || n->getContentSize().height == 0;
    };
    bool dark = Settings::isBackgroundDark();
    int colorTag = dark ? BOARD_COLOR_DARK : BOARD_COLOR_GREEN;
    if (backgroundColorSprite->getTag() != colorTag || neverLoaded(backgroundColorSprite)) {
        backgroundColorSprite->setTag(colorTag);
        showStretched(backgroundColorSprite,
                      dark ? "background_color_black.png" : "background_color_green.png", visible);
    }

    int type = Settings::getBackgroundType();
    if (backgroundGridSprite->getTag() != type || neverLoaded(backgroundGridSprite)) {
        backgroundGridSprite->setTag(type);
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

void TabrioLayer::updateFrame(Size visible) {
    int type = Settings::getFrameType();
    if (type == 0) {
        frameSprite->setVisible(false);
        frameSprite->setTag(0);
    } else if (frameSprite->getTag() != type || frameSprite->getContentSize().width == 0 ||
               frameSprite->getContentSize().height == 0) {
        frameSprite->setVisible(true);
        frameSprite->setTag(type);
        frameSprite->initWithFile(type == 1 ? "background_border_small.png"
                                            : "background_border.png");
        frameSprite->setContentSize(visible);
        frameSprite->setPosition(visible.width / 2, visible.height / 2);
        Size s = frameSprite->getContentSize();
        float fx = type == 1 ? 0.05f : 0.08f;
        float fy = type == 1 ? 0.05f : 0.1f;
        frameSprite->setCapInsets(engine::Rect(
            s.width * fx, s.height * fy, s.width - 2 * s.width * fx, s.height - 2 * s.height * fy));
    }
    if (titleLabel) {
        titleLabel->setVisible(type == 2);
    }
}

void TabrioLayer::didBecomeActive(bool active) {
    if (active == isActive) {
        return;
    }
    isActive = active;
    if (active) {
        repairDrawingSurfaces();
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
    return board;
}

void TabrioLayer::repairDrawingSurfaces() {
    if (canvas && canvas->needToReset()) {
        // The snapshots are counted, so the copied list keeps them past the old canvas.
        auto history = canvas->getHistoryList();
        int index = canvas->getHistoryIndex();
        bool eraseMode = canvas->isEraseMode();
        auto zones = canvas->getDisabledTouches();
        Ptr<engine::Sprite> sponge(canvas->getEraserSprite());

        boardContainer->removeChild(canvas, true);
        canvas = nullptr;
        if (auto board = createCanvas()) {
            board->setDisabledTouches(zones);
            board->setHistoryList(history, false);
            board->setHistoryIndex(index);
            board->setEraseMode(eraseMode);
            board->setEraserSprite(sponge.get());
            boardContainer->addChild(board, 1);
            canvas = board.get();
            if (index > 0) {
                canvas->historyLoad(index);
            }
        }
    }
    if (wetCanvas && wetCanvas->needToReset()) {
        wetCanvas->resetCanvas();
    }
}

void TabrioLayer::canvasOnHistoryChanged(DrawingCanvas*, bool canUndo, bool canRedo) {
    (void)canUndo;
    (void)canRedo;
}

void TabrioLayer::canvasOnTouchBegan(DrawingCanvas*, engine::Touch*, DrawingCanvas::TouchEvent) {}

void TabrioLayer::canvasOnTouchEnded(DrawingCanvas*, engine::Touch*, DrawingCanvas::TouchEvent) {}
