// The seam under the Renderer: whatever puts pixels somewhere (the CPU, a GPU) does it
// here, for frames, render targets, texture uploads, read-backs and a lost context. The
// runner owns one backend; FramePainter and RenderTarget reach it through the runner and
// never name a concrete one. Everything else (recording, frame damage, texture damage,
// the scene) is the same whichever backend runs.
//
// What a new backend supplies:
// - Frames: a recording Renderer that fills each DrawCommand with what was asked and the
//   pixels it may touch (`bounds`, within its clip; empty when it draws nothing), and
//   keeps anything it prepares for itself; drawFrame() redraws only the rectangles given,
//   over opaque black, leaving every other pixel as it was.
// - Read-backs of the frame (captureFrame) and of render targets (readTarget), upright.
// - Render targets: beginTarget() gives a Renderer drawing straight into the target's
//   texture, which reports the pixels it drew; the target marks them on the texture.
// - Textures: textureWillChange() before every write of texels (draws still queued must
//   be sent with the old ones), textureChanged() after it (upload what changed),
//   textureDestroyed() before a texture goes.
// - loseContext(): every render target loses its pixels (RenderTarget::loseContext) and
//   the next frame is drawn whole; a backend holding real GPU objects lets them all go.
// - The pixel rules of the reference: premultiplied RGBA8, blend factors as the GL ES
//   enums with UNORM8 arithmetic, coverage by pixel centres, clips as scissor boxes.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

class Texture;

// Draws into one render target's texture while the target is open.
class TargetDrawing : public Renderer {
public:
    // Every pixel to a straight colour (stored premultiplied), whatever the clip.
    virtual void clear(Color4B color) = 0;
    // Pixels drawn or cleared since the last call, y up from the target's bottom row.
    virtual PixelRect takeDamage() = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // "software", "gles2".
    virtual const char* getName() const = 0;

    // --- frames ------------------------------------------------------------------------
    // Draws until endFrameRecording() are appended to `list`; clips start from a frame of
    // width x height pixels.
    virtual Renderer& beginFrameRecording(DrawList& list, int width, int height) = 0;
    virtual void endFrameRecording() = 0;
    // Brings the frame (width x height of the last recording) up to date with the list
    // just recorded: each of `rects` is cleared to black and drawn again. A frame of a new
    // size starts black.
    virtual void drawFrame(const DrawList& list, const std::vector<PixelRect>& rects) = 0;
    // The frame, top row first; null before the first frame.
    virtual Ptr<Image> captureFrame() const = 0;
    // The frame in memory for a host to show (premultiplied RGBA8, bottom row first); null
    // when the backend keeps it elsewhere or before the first frame.
    virtual const uint8_t* getFramePixels() const = 0;

    // --- render targets --------------------------------------------------------------------
    // `texture` holds pixels (a lost target is restored before it is drawn into).
    virtual std::unique_ptr<TargetDrawing> beginTarget(Texture& texture) = 0;
    // The target's pixels now: top row first when `upright`; transparent when lost.
    virtual Ptr<Image> readTarget(const Texture& texture, bool upright) const = 0;

    // --- textures ----------------------------------------------------------------------------
    // The texture's pixels are about to change through its own operations.
    virtual void textureWillChange(const Texture& texture) = 0;
    // `texels` (row 0 at the bottom) changed through the texture's own operations.
    virtual void textureChanged(const Texture& texture, const PixelRect& texels) = 0;
    virtual void textureDestroyed(const Texture& texture) = 0;

    // --- the graphics context ------------------------------------------------------------------
    // As on a phone put to sleep.
    virtual void loseContext() = 0;
};

} // namespace engine
