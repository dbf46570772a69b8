// Render targets: drawing through the runner's backend into the texture, damage reports
// for frames, read-back, saving through the background worker, context loss.
#include "engine/render/RenderTarget.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureDamage.h"
#include "engine/runner/SceneRunner.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<RenderTarget*>& liveTargets() {
    static std::vector<RenderTarget*> targets;
    return targets;
}

} // namespace

Ptr<RenderTarget> RenderTarget::create(int width, int height) {
    return makeInitialized<RenderTarget>(width, height);
}

bool RenderTarget::init(int width, int height) {
    texture_ = Texture::create(width, height);
    if (!texture_) {
        log("RenderTarget: cannot create a target of %d x %d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    // As many points as pixels, whatever the screen's density.
    texture_->setContentSize(Size(float(width), float(height)));
    sprite_ = Sprite::createWithTexture(texture_);
    sprite_->setFlippedY(true);
    addChild(sprite_);
    liveTargets().push_back(this);
    return true;
}

RenderTarget::~RenderTarget() {
    auto& live = liveTargets();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (texture_) {
        TextureDamage::forget(*texture_);
    }
}

void RenderTarget::begin() {
    if (openCount_++ == 0) {
        restoreContext();
        drawing_ = SceneRunner::instance().getRenderBackend().beginTarget(*texture_);
    }
}

void RenderTarget::beginWithClear(Color4B color) {
    begin();
    clear(color);
}

void RenderTarget::end() {
    if (openCount_ == 0) {
        log("RenderTarget: end() without begin()");
        return;
    }
    if (--openCount_ > 0) {
        return;
    }
    PixelRect d = drawing_->takeDamage();
    drawing_.reset();
    if (!d.isEmpty()) {
        // Texture rows run from the drawing's top.
        texture_->markDrawn({d.x0, height_ - d.y1, d.x1, height_ - d.y0});
    }
}

void RenderTarget::renderNode(Node* node) {
    if (!node) {
        return;
    }
    begin();
    node->visit(*drawing_, getDrawContext());
    end();
}

void RenderTarget::renderPrints(Sprite& print, std::span<const Vec2> positions) {
    begin();
    print.drawAt(*drawing_, getDrawContext(), positions);
    end();
}

void RenderTarget::clear(Color4B color) {
    begin();
    drawing_->clear(color);
    end();
}

Ptr<Image> RenderTarget::newImage(bool flipped) const {
    return SceneRunner::instance().getRenderBackend().readTarget(*texture_, flipped);
}

bool RenderTarget::saveToFile(const std::string& name, ImageFormat, bool withAlpha,
                              SaveCallback callback) {
    SceneRunner& runner = SceneRunner::instance();
    std::string path =
        !name.empty() && name[0] == '/' ? name : FileUtils::getInstance().getWritablePath() + name;
    // Runs on the main thread; holds the target until the file is written.
    auto done = [self = Ptr<RenderTarget>(this), callback = std::move(callback), path](bool ok) {
        if (!ok) {
            log("RenderTarget: could not save %s", path.c_str());
        }
        if (callback) {
            callback(self.get(), ok ? path : std::string());
        }
    };
    Ptr<Image> image = name.empty() ? nullptr : newImage(true);
    if (!image) {
        runner.postToMainThread([done = std::move(done)] { done(false); });
        return false;
    }
    // The worker holds the only reference to the image and never touches the target:
    // reference counts are not atomic. `done` is only moved through it, back to the main
    // thread.
    runner.runInBackground(
        [image = std::move(image), path, withAlpha, done = std::move(done), &runner]() mutable {
            bool ok = image->saveToFile(path, withAlpha);
            image = nullptr;
            runner.postToMainThread([done = std::move(done), ok] { done(ok); });
        });
    return true;
}

void RenderTarget::loseContext() {
    texture_->loseContext();
}

bool RenderTarget::restoreContext() {
    if (texture_->getName() != 0) {
        return false;
    }
    Ptr<Image> blank = Image::create(width_, height_);
    texture_->updateWithImage(*blank);
    return true;
}

bool RenderTarget::resize(int width, int height) {
    if (width <= 0 || height <= 0 || openCount_ > 0) {
        log("RenderTarget: cannot become %d x %d", width, height);
        return false;
    }
    if (width == width_ && height == height_) {
        return true;
    }
    width_ = width;
    height_ = height;
    // The same texture, transparent at the new size, so whoever shows it keeps it.
    TextureDamage::forget(*texture_);
    texture_->updateWithImage(*Image::create(width, height));
    texture_->setContentSize(Size(float(width), float(height)));
    sprite_->setTexture(texture_);
    return true;
}

void RenderTarget::forEachLive(const std::function<void(RenderTarget&)>& fn) {
    std::vector<RenderTarget*> snapshot = liveTargets();
    for (RenderTarget* target : snapshot) {
        const auto& live = liveTargets();
        if (std::find(live.begin(), live.end(), target) != live.end()) {
            fn(*target);
        }
    }
}

} // namespace engine
