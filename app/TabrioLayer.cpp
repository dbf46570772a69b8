// The board itself: its container inside the zoom view, and its pictures (colour, ruling,
// chalk dust, frame and title) following the stored settings.
#include "app/TabrioLayer.h"

#include "app/BoardFrame.h"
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

// These are tags, not colours: the colour and dust sprites carry one to remember which picture
// they show.
constexpr int BOARD_COLOR_DARK = 0;
constexpr int BOARD_COLOR_GREEN = 1;

constexpr float TITLE_FONT_SIZE = 50;
constexpr float MAX_ZOOM = 4;

// A background sprite or the frame that has not shown a picture yet.
bool neverLoaded(const engine::Node* n) {
    // Asked beside the tag test, so that a new sprite whose tag happens to match still loads its
    // first picture.
    return n->getContentSize().width == 0 || n->getContentSize().height == 0;
}

// The ruling picture for a background type; empty for the plain board. The pictures are
// numbered from the plain board up: the small grid is grid_1.
std::string gridFileName(int type) {
    if (type <= Settings::RULING_PLAIN) {
        return {};
    }
    std::string suffix;
    if (type == Settings::RULING_HANDWRITING) {
        suffix = engine::Device::getLanguageCode() == "fr" ? "_fr" : "_us";
    }
    // The type two above plain gives grid_2.png; for handwriting, the language's suffix comes
    // before the extension.
    return "grid_" + std::to_string(type - Settings::RULING_PLAIN) + suffix + ".png";
}

} // namespace

Size TabrioLayer::visibleSize() {
    return engine::SceneRunner::instance().getVisibleSize();
}

Ptr<TabrioLayer> TabrioLayer::create() {
    return engine::makeInitialized<TabrioLayer>();
}

// Builds the board from its container outwards, then lets updateFromSettings fill the sprites,
// which are created empty. Only a failed base init or zoom view makes it fail; the canvas, stars,
// title and tools may be missing, and later code tests for them.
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

    // A ruling that a learning module once stored in place of the parent's choice does not
    // survive a restart.
    if (Settings::modulesDidChangeBackground()) {
        // The mark is cleared along with the reset, so a ruling the parent picks afterwards is
        // kept at the next start.
        Settings::modulesSetChangeBackground(false);
        Settings::setBackgroundType(Settings::RULING_NONE);
    }

    boardContainer = engine::Node::create();
    boardContainer->setContentSize(visible);

    auto colorSprite = engine::Sprite::create();
    auto gridSprite = engine::Sprite::create();
    for (auto* sprite : {colorSprite.get(), gridSprite.get()}) {
        sprite->setAnchorPoint({0.5f, 0.5f});
        sprite->setPosition(centre);
    }
    boardContainer->addChild(colorSprite, Z_BOARD_PICTURE);
    boardContainer->addChild(gridSprite, Z_BOARD_PICTURE);
    backgroundColorSprite = colorSprite.get();
    backgroundGridSprite = gridSprite.get();

    // The recorder gets a function rather than a time, so each reading gives the scene's time at
    // that moment.
    recorder = std::make_shared<DrawingRecorder>(
        [] { return engine::SceneRunner::instance().getTotalTime(); });
    if (auto board = createCanvas()) {
        boardContainer->addChild(board, Z_CANVAS);
        canvas = board.get();
    }

    if (canvas) {
        if (auto stars = TraceStars::create(canvas)) {
            boardContainer->addChild(stars, Z_TRACE_STARS);
            traceStars = stars.get();
        }
    }

    auto noiseSprite = engine::Sprite::create();
    noiseSprite->setAnchorPoint({0.5f, 0.5f});
    noiseSprite->setPosition(centre);
    boardContainer->addChild(noiseSprite, Z_CHALK_DUST);
    backgroundNoiseSprite = noiseSprite.get();

    // The frame gets neither size nor position here, since updateFrame sets both once it has
    // loaded a picture.
    auto frame = engine::NineSliceSprite::create();
    frame->setAnchorPoint({0.5f, 0.5f});
    boardContainer->addChild(frame, Z_FRAME);
    frameSprite = frame.get();

    if (auto title = createTitle(LanguageManager::getInstance().getStringForKey("app_name"))) {
        title->setAnchorPoint({0, 1});
        title->setPosition(ToolLayout::TITLE_X, visible.height);
        boardContainer->addChild(title, Z_TITLE);
        titleLabel = title.get();
    }

    auto view = ZoomView::create(visible, boardContainer);
    if (!view) {
        return false;
    }
    view->setDirection(engine::ScrollView::Direction::Both);
    // At a minimum of 1 the board cannot be zoomed out to less than the screen it was sized for.
    view->setMinScale(1);
    view->setMaxScale(MAX_ZOOM);
    view->setTouchEnabled(false);
    view->setAnchorPoint({0, 0});
    view->setPosition(0, 0);
    addChild(view, Z_ZOOM_VIEW);
    zoomView = view.get();

    // The order counts: createSpongeCursor takes its texture from the sponge made by createTools,
    // and hands the cursor to the canvas made above.
    createTools();
    createModulePicker();
    createSpongeCursor();

    // The first full pass over the settings loads the pictures and places the tools, before the
    // board's state is restored.
    updateFromSettings();
    restoreBoardState();
    return true;
}

void TabrioLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // Lets go of the layer's own hold on the container. screenSizeChanged uses it without a test,
    // so it must not run after this.
    boardContainer = nullptr;
}

// Can be called again at any time: pictures are loaded anew only when their tag no longer fits.
// The frame goes before the tools, because updateFrame decides whether the title shows, and the
// tool layout measures the title and may then hide it.
void TabrioLayer::updateFromSettings() {
    Size visible = visibleSize();
    updateBackground(visible);
    updateFrame(visible);
    updateTools(visible);
    updateWetCanvas(visible);
    updateCurrentModule();
}

Ptr<engine::Label> TabrioLayer::createTitle(const std::string& text) {
    return engine::Label::createWithTTF(text, Settings::getFontName(), TITLE_FONT_SIZE, Size(0, 0),
                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
}

void TabrioLayer::stretch(engine::Sprite* sprite, Size visible) {
    Size picture = sprite->getContentSize();
    // Each axis has its own scale: a 1024 by 768 picture on a 1280 by 720 board gets 1.25 and
    // 0.9375. A sprite without a picture is left alone, which also avoids dividing by zero.
    if (picture.width > 0 && picture.height > 0) {
        sprite->setScale(visible.width / picture.width, visible.height / picture.height);
    }
}

void TabrioLayer::showStretched(engine::Sprite* sprite, const std::string& file, Size visible) {
    // Loading comes first, since the scale is worked out from the new picture's size.
    sprite->initWithFile(file);
    stretch(sprite, visible);
}

void TabrioLayer::placeRuling(engine::Sprite* sprite, Size visible) {
    // The models stand a fixed distance from the board's left edge, whatever its width:
    // squeezed to a narrow board, the ruling's margin would slide under the left rail.
    // The board is never wider than the design screen.
    engine::Texture* texture = sprite->getTexture();
    // Measures the whole texture, not the sprite, whose rectangle an earlier call may already have
    // cut.
    Size picture = texture ? texture->getContentSize() : Size();
    if (picture.width > 0 && picture.height > 0) {
        float design = engine::SceneRunner::instance().getWinSize().width;
        // Cuts the picture on the right instead of squeezing it. With a picture 2048 wide, a
        // design width of 1024 and a board of 768, 1536 pixels are kept and drawn at 0.5, which
        // fills the 768 exactly.
        sprite->setTextureRect(
            engine::Rect(0, 0, picture.width * visible.width / design, picture.height));
        sprite->setScale(design / picture.width, visible.height / picture.height);
    }
    sprite->setPosition(visible.width / 2, visible.height / 2);
}

// Each sprite's tag tells what it shows, so unchanged pictures are not loaded again. The size is
// not part of the tag: after a change of size, screenSizeChanged fits the loaded pictures itself.
void TabrioLayer::updateBackground(Size visible) {
    bool dark = Settings::isBackgroundDark();
    int colorTag = dark ? BOARD_COLOR_DARK : BOARD_COLOR_GREEN;
    if (backgroundColorSprite->getTag() != colorTag || neverLoaded(backgroundColorSprite)) {
        backgroundColorSprite->setTag(colorTag);
        showStretched(backgroundColorSprite,
                      dark ? "background_color_black.png" : "background_color_green.png", visible);
    }

    int type = shownRuling();
    if (backgroundGridSprite->getTag() != type || neverLoaded(backgroundGridSprite)) {
        backgroundGridSprite->setTag(type);
        // A plain board only hides the sprite, and the tag is still updated, so going back to a
        // ruling loads it again. Until a ruling has been loaded, this branch runs on every call
        // and merely hides the sprite once more.
        bool ruled = type > Settings::RULING_PLAIN;
        backgroundGridSprite->setVisible(ruled);
        if (ruled) {
            backgroundGridSprite->initWithFile(gridFileName(type));
            placeRuling(backgroundGridSprite, visible);
        }
    }

    if (backgroundNoiseSprite->getTag() != colorTag || neverLoaded(backgroundNoiseSprite)) {
        backgroundNoiseSprite->setTag(colorTag);
        showStretched(backgroundNoiseSprite,
                      dark ? "background_noise_black.png" : "background_noise_green.png", visible);
    }
}

// The stored setting is only read, so once the module is gone the next updateBackground shows the
// parent's ruling again.
int TabrioLayer::shownRuling() const {
    // A module lays its own ruling over the parent's choice without replacing it.
    if (currentModule && Modules::isMathType(currentModule->getType())) {
        return Settings::RULING_PLAIN;
    }
    if (currentModule && Modules::isWritingsType(currentModule->getType())) {
        return Settings::RULING_HANDWRITING;
    }
    return Settings::getBackgroundType();
}

// The tag holds the frame type on show. screenSizeChanged overwrites it with FRAME_STALE, which
// sends an unchanged type through the loading branch and so fits it to the new size.
void TabrioLayer::updateFrame(Size visible) {
    int type = Settings::getFrameType();
    if (type == Settings::FRAME_NONE) {
        frameSprite->setVisible(false);
        // With this tag, any frame chosen later counts as a change and is loaded.
        frameSprite->setTag(Settings::FRAME_NONE);
    } else if (frameSprite->getTag() != type || neverLoaded(frameSprite)) {
        const BoardFrame& frame = boardFrameFor(type);
        frameSprite->setVisible(true);
        frameSprite->setTag(type);
        frameSprite->initWithFile(frame.picture);
        frameSprite->setContentSize(visible);
        frameSprite->setPosition(visible.width / 2, visible.height / 2);
        // The caps are the picture's: taken from the board's size instead, a board
        // narrower than the picture would squeeze a band of rail beside its corners.
        Size picture = frameSprite->getOriginalSize();
        // The caps are shares of the picture: at 1000 by 600 with capX 0.1 and capY 0.2 they are
        // 100 and 120, which leaves a middle of 800 by 360 to stretch.
        float capW = picture.width * frame.capX, capH = picture.height * frame.capY;
        frameSprite->setCapInsets(
            engine::Rect(capW, capH, picture.width - 2 * capW, picture.height - 2 * capH));
    }
    if (titleLabel) {
        // Set on every pass, even for an unchanged frame, because layOutTools may have hidden the
        // title when there was no room.
        titleLabel->setVisible(boardFrameFor(type).title);
    }
}
