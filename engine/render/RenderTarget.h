// An off-screen picture that nodes are drawn into: a node owning a texture of as many
// pixels as it has points, shown through a child sprite centred on the node's origin.
// The texture keeps the drawing upside down, as a GPU's render target is relative to an
// uploaded picture, so the sprite is flipped vertically; a read-back is upright unless
// asked otherwise. Saving encodes on the background worker and reports in a later frame.
#pragma once

#include "engine/render/DrawContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <span>
#include <string>

namespace engine {

class RenderTarget : public Node {
public:
    enum class ImageFormat { PNG };
    // The target saved, and the full path written; empty when the write failed.
    using SaveCallback = std::function<void(RenderTarget* target, const std::string& fullPath)>;

    // Transparent; empty (and a log line) unless both sides are 1..Image::MAX_DIMENSION.
    static Ptr<RenderTarget> create(int width, int height);
    using Node::init;
    bool init(int width, int height);
    ~RenderTarget() override;
    const char* typeName() const override { return "RenderTarget"; }

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Sprite* getSprite() const { return sprite_.get(); }
    Texture* getTexture() const { return texture_.get(); }

    // --- drawing into the target ---------------------------------------------------------
    // Opens the target; draws until the matching end() go into its texture. Nested pairs
    // are allowed; the texture counts as changed once, at the outermost end().
    void begin();
    void beginWithClear(Color4B color);
    void end();
    bool isOpen() const { return openCount_ > 0; }
    // Draws a node and its children with the node's own transform relative to the
    // target's lower-left corner (target points are its pixels). Opens the target for the
    // node when it is not open already.
    void renderNode(Node* node);
    // Draws the sprite alone at each position in turn, as renderNode() at each would,
    // handed to the backend together: a stroke's prints.
    void renderPrints(Sprite& print, std::span<const Vec2> positions);
    // For drawing by hand between begin() and end(): node->visit(*target->getRenderer(),
    // target->getDrawContext()) is what renderNode does. Null while the target is closed.
    Renderer* getRenderer() { return drawing_.get(); }
    // One pixel per point, whatever the screen's density.
    DrawContext getDrawContext() const { return {}; }
    // Every pixel to a straight colour (premultiplied when stored).
    void clear(Color4B color);

    // --- reading back ----------------------------------------------------------------------
    // The pixels now: rows upright (top row first) unless `flipped` is false, in which case
    // the bottom row comes first.
    Ptr<Image> newImage(bool flipped = true) const;
    // Takes the pixels now and writes them as `name` in the writable directory (a full
    // path is used as it is) from the background worker, atomically. `callback` runs on
    // the main thread in a later frame with the full path, or an empty one (and a log
    // line) when the write failed. The target stays alive until then. False when nothing
    // could be taken to write (the call-back still reports the failure).
    bool saveToFile(const std::string& name, ImageFormat format, bool withAlpha = true,
                    SaveCallback callback = {});

    // --- the graphics context ----------------------------------------------------------------
    // As on a phone put to sleep: the texture's handle becomes 0 and its pixels are gone.
    void loseContext();
    bool isContextLost() const { return !texture_ || texture_->getName() == 0; }
    // Gives a lost target a fresh, transparent texture (begin() does this too); true when
    // it had to. The drawing itself is not brought back.
    bool restoreContext();
    // A new size in pixels (and points), transparent all over, keeping the texture and
    // the sprite that show it. Refused while the target is open.
    bool resize(int width, int height);
    // Every render target alive now. Main thread only.
    static void forEachLive(const std::function<void(RenderTarget&)>& fn);

private:
    int width_ = 0;
    int height_ = 0;
    Ptr<Texture> texture_;
    Ptr<Sprite> sprite_;
    // From the runner's backend while the target is open.
    std::unique_ptr<TargetDrawing> drawing_;
    int openCount_ = 0;
};

} // namespace engine
