// The OpenGL ES 2 backend: the same pictures as the software backend, drawn by a GPU,
// written against the ES 2.0 API alone.
//
// Implemented: frames and render targets as framebuffer objects (RGBA8 textures), read
// back with glReadPixels; one shader pair for tinted textured quads, one for solid quads;
// the GL ES blend factors as given; clips as scissor boxes; consecutive quads sharing
// texture, blend and clip in one draw call; premultiplied pixels throughout. Uploads send
// only the rows the texture says changed. Losing the context destroys every GL object
// and the EGL context: render targets lose their pixels, as on a phone; textures of
// files are decoded again from their files; the others are uploaded again from the
// pixels they keep. The next use makes a new context.
// Textures: the ES 2 rules for sizes that are not powers of two (no mipmaps, no repeat)
// hold for every texture whatever the driver accepts: each is clamped to its edges and
// filtered linearly, and a quad drawn small samples a level of its own, the box-filtered
// level the software backend uses (MipmapCache), uploaded as a texture of its size and
// chosen by the same rule, so both backends show the same picture; the levels of a
// render target the GPU drew into are drawn on the GPU the same way, level by level.
// The frame, like render targets, keeps its top row first: so oriented, GL gives a pixel
// centre exactly on an edge to the top and left edges, as the software coverage does.
// Windows: with a window's context, presentFrame() draws the frame into the window's
// framebuffer on the GPU (the host then swaps); off screen, frames are read back.
// A texture larger than the driver's GL_MAX_TEXTURE_SIZE is not drawn (with a log line).
#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/gles2/GlContext.h"
#include "engine/render/gles2/Gles2Programs.h"
#include "engine/render/gles2/Gles2Recorder.h"

#include <GLES2/gl2.h>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Gles2Backend : public RenderBackend {
public:
    // Null (and a log line) when no ES 2 context can be made. Contexts come from
    // `contexts` (a window's), else from EGL off screen; a lost one is made again.
    static std::unique_ptr<Gles2Backend> create(gles2::GlContextFactory contexts = {});
    ~Gles2Backend() override;
    const char* getName() const override { return "gles2"; }

    Renderer& beginFrameRecording(DrawList& list, int width, int height) override;
    void endFrameRecording() override;
    void drawFrame(const DrawList& list, const std::vector<PixelRect>& rects) override;
    Ptr<Image> captureFrame() const override;
    const uint8_t* getFramePixels() const override;

    std::unique_ptr<TargetDrawing> beginTarget(Texture& texture) override;
    Ptr<Image> readTarget(const Texture& texture, bool upright) const override;

    void textureWillChange(const Texture& texture) override;
    void textureChanged(const Texture& texture, const PixelRect& texels) override;
    void textureDestroyed(const Texture& texture) override;

    void loseContext() override;

    // Copies the frame into the current context's window framebuffer of width x height
    // pixels (stretched when the sizes differ); the host swaps buffers after it.
    void presentFrame(int width, int height);
    // Draw calls made so far: consecutive quads sharing texture, blend and clip are one.
    uint64_t getDrawCalls() const { return drawCalls_; }

    // A draw target: a framebuffer of width x height; `flipped` when its row 0 holds the
    // drawing's top row (render targets).
    struct Surface {
        GLuint framebuffer = 0;
        int width = 0, height = 0;
        bool flipped = false;
    };
    // Draws the commands that reach `region` into `surface`, batched.
    void draw(const Surface& surface, const DrawCommand* commands, size_t count,
              const PixelRect& region);
    // A render target's surface, made (and its pixels uploaded) on first use.
    Surface targetSurface(Texture& texture);
    // After drawing into a target: its pixels are the GPU's now.
    void targetDrawn(const Texture& texture);
    // Render targets open now, whose queued draws go out before a texture changes.
    std::vector<TargetDrawing*>& openTargets() { return openTargets_; }

private:
    struct GlTexture {
        GLuint id = 0;
        GLuint framebuffer = 0;
        unsigned name = 0;
        int width = 0, height = 0;
        // A render target the GPU drew into: the texture's own pixels are out of date.
        bool drawnByGpu = false;
        // Levels 1 and up as textures of their own, for one version of the pixels.
        std::vector<GLuint> levels;
        uint64_t levelsVersion = 0;
    };
    struct Vertex {
        GLfloat x, y, u, v;
        GLubyte color[4];
    };

    Gles2Backend() = default;
    bool ensureContext();
    // Makes the context current when there is one (it is not made again here).
    bool contextCurrent() const;
    void releaseObjects();
    // The texture's GL copy, uploaded from its pixels on first use; null when it has none.
    GlTexture* resident(const Texture& texture);
    // The GL texture to sample for mip `level` of `texture`.
    GLuint levelTexture(GlTexture& gl, const Texture& texture, int level);
    // A new texture of half the size (never below 1) drawn from `source`.
    GLuint halved(GLuint source, int width, int height);
    void release(GlTexture& gl);
    void flush(const Surface& surface, GLuint texture, BlendFunc blend, const PixelRect& scissor);
    // Rows as GL keeps them (row 0 first) unless `reverseRows`.
    Ptr<Image> readPixels(GLuint framebuffer, int width, int height, bool reverseRows) const;

    gles2::GlContextFactory contexts_;
    std::unique_ptr<gles2::GlContext> context_;
    gles2::Programs programs_;
    GLuint vertexBuffer_ = 0;
    std::unordered_map<const Texture*, GlTexture> textures_;
    std::vector<Vertex> vertices_;

    gles2::Recorder recorder_;
    Surface frame_;
    GLuint frameTexture_ = 0;
    mutable std::vector<uint8_t> framePixels_;
    mutable bool framePixelsStale_ = true;
    uint64_t drawCalls_ = 0;
    GLint maxTextureSize_ = 0;
    // Textures too large for the GPU, told of once.
    std::unordered_set<const Texture*> tooLarge_;
    std::vector<TargetDrawing*> openTargets_;
};

} // namespace engine
