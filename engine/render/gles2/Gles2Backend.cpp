// Textures, framebuffers, batching and read-backs on OpenGL ES 2.
#include "engine/render/gles2/Gles2Backend.h"

#include "engine/platform/Log.h"
#include "engine/render/MipmapCache.h"
#include "engine/render/Premultiply.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TexelMap.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/EglContext.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {
namespace {

// Clamped to the edges and filtered linearly, without mipmaps: what ES 2 allows for
// every size.
GLuint newTexture(int width, int height, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Null pixels leave the contents undefined, so such a texture must be cleared or fully drawn
    // before it is sampled. The new texture stays bound.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return id;
}

void premultiplied(Color4B c, GLubyte* out) {
    out[0] = premultiplyChannel(c.r, c.a);
    out[1] = premultiplyChannel(c.g, c.a);
    out[2] = premultiplyChannel(c.b, c.a);
    out[3] = c.a;
}

// Draws queued while a render target is open, sent at the end or before a clear.
class Gles2TargetDrawing : public TargetDrawing {
public:
    // Registers itself with the backend so that textureWillChange can send its queue early. It
    // holds plain references, so the backend and the texture must outlive it.
    Gles2TargetDrawing(Gles2Backend& backend, Texture& texture)
        : backend_(backend), texture_(texture) {
        recorder_.begin(pending_, {0, 0, texture.getPixelsWide(), texture.getPixelsHigh()});
        backend_.openTargets().push_back(this);
    }
    ~Gles2TargetDrawing() override {
        // Sent while still registered and while the texture is alive; what is left in the queue
        // would otherwise be lost.
        flush();
        auto& open = backend_.openTargets();
        open.erase(std::find(open.begin(), open.end(), this));
    }

    void drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                       BlendFunc blend) override {
        recorder_.drawSolidRect(transform, rect, color, blend);
    }
    void drawTexturedQuad(const Affine& transform, const TexturedQuad& quad) override {
        recorder_.drawTexturedQuad(transform, quad);
    }
    void pushClip(const Affine& transform, const Rect& rect) override {
        recorder_.pushClip(transform, rect);
    }
    void popClip() override { recorder_.popClip(); }

    void clear(Color4B color) override {
        // Queued draws go first: left in the queue, they would be sent later and land on top of
        // the clear.
        flush();
        Gles2Backend::Surface s = backend_.targetSurface(texture_);
        if (!s.framebuffer) {
            return; // no context, or the target lost its pixels while open
        }
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        // glClear obeys the scissor, and the backend's flush leaves it enabled, so without this
        // only the last batch's rectangle would be cleared.
        glDisable(GL_SCISSOR_TEST);
        GLubyte c[4];
        premultiplied(color, c);
        glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        damage_ = {0, 0, s.width, s.height};
        backend_.targetDrawn(texture_);
    }

    PixelRect takeDamage() override {
        // Queued draws count only once sent, so they go out before the damage is read. The damage
        // is then reset: each call reports what changed since the one before.
        flush();
        PixelRect d = damage_;
        damage_ = {};
        return d;
    }

    // Sends the queued draws.
    void flush() {
        // The union of the draws' bounds serves as the region to draw and as the damage, so an
        // empty union skips the GPU altogether.
        PixelRect touched;
        for (const DrawCommand& c : pending_) {
            touched = touched.unionWith(c.bounds);
        }
        Gles2Backend::Surface s;
        if (!touched.isEmpty() && (s = backend_.targetSurface(texture_)).framebuffer) {
            backend_.draw(s, pending_.data(), pending_.size(), touched);
            damage_ = damage_.unionWith(touched);
            backend_.targetDrawn(texture_);
        }
        // Emptied even when there was no surface: draws on a lost target are dropped, not kept for
        // a later context.
        pending_.clear();
    }

private:
    Gles2Backend& backend_;
    Texture& texture_;
    gles2::Recorder recorder_;
    DrawList pending_;
    PixelRect damage_;
};

} // namespace

std::unique_ptr<Gles2Backend> Gles2Backend::create(gles2::GlContextFactory contexts) {
    std::unique_ptr<Gles2Backend> backend(new Gles2Backend());
    backend->contexts_ = std::move(contexts);
    // The context is made at once, so a machine without usable GL shows up here as null and not at
    // the first frame.
    return backend->ensureContext() ? std::move(backend) : nullptr;
}

Gles2Backend::~Gles2Backend() {
    if (context_) {
        // GL deletes names in whichever context is current; with another backend's context
        // current, its objects of the same numbers would go instead.
        context_->makeCurrent();
        releaseObjects();
    }
}

// Makes the context on first use and again after loseContext, with the objects each new context
// needs. Textures and the frame are not made here: resident and beginFrameRecording do that when
// they are needed.
bool Gles2Backend::ensureContext() {
    if (context_) {
        context_->makeCurrent();
        return true;
    }
    context_ = contexts_ ? contexts_() : gles2::EglContext::create();
    if (!context_) {
        return false;
    }
    if (!programs_.build()) {
        // Dropping the context keeps the rule that a non-null context_ has its programs built, and
        // lets the next call try again.
        context_.reset();
        return false;
    }
    glGenBuffers(1, &vertexBuffer_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // Rows of RGBA8 are width * 4 bytes, so an alignment of 4 adds no padding in either direction.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return true;
}

// Unlike ensureContext, this never makes a context: it serves read-backs, updates and deletions,
// which have nothing to work on without one.
bool Gles2Backend::contextCurrent() const {
    if (context_) {
        context_->makeCurrent();
    }
    return context_ != nullptr;
}

// The context must be current. Names that are 0 are ignored by the delete calls, so a texture
// never used as a target or never shrunk needs no special case.
void Gles2Backend::release(GlTexture& gl) {
    glDeleteFramebuffers(1, &gl.framebuffer);
    glDeleteTextures(1, &gl.id);
    glDeleteTextures(GLsizei(gl.levels.size()), gl.levels.data());
    gl = GlTexture();
}

void Gles2Backend::releaseObjects() {
    for (auto& [texture, gl] : textures_) {
        release(gl);
    }
    textures_.clear();
    glDeleteFramebuffers(1, &frame_.framebuffer);
    glDeleteTextures(1, &frameTexture_);
    // An empty frame no longer matches the size asked for, so the next beginFrameRecording builds
    // a new one.
    frame_ = Surface();
    frameTexture_ = 0;
    glDeleteBuffers(1, &vertexBuffer_);
    vertexBuffer_ = 0;
    programs_.release();
}

// --- textures ---------------------------------------------------------------------------

Gles2Backend::GlTexture* Gles2Backend::resident(const Texture& texture) {
    auto found = textures_.find(&texture);
    if (found != textures_.end() && found->second.name == texture.getName()) {
        return &found->second;
    }
    if (found != textures_.end()) {
        // A new handle at the same address: the old GL copy is of another picture.
        release(found->second);
        textures_.erase(found);
    }
    // A lost texture has handle 0 and no pixels to upload.
    if (texture.getName() == 0 || !texture.getData()) {
        return nullptr;
    }
    if (texture.getPixelsWide() > maxTextureSize_ || texture.getPixelsHigh() > maxTextureSize_) {
        // The set remembers what was reported, so the line is logged once per texture and not at
        // every frame; textureDestroyed forgets it.
        if (!tooLarge_.insert(&texture).second) {
            return nullptr;
        }
        log("GLES2: a texture of %d x %d is larger than this GPU takes (%d); it is not drawn",
            texture.getPixelsWide(), texture.getPixelsHigh(), int(maxTextureSize_));
        return nullptr;
    }
    GlTexture gl;
    gl.name = texture.getName();
    gl.width = texture.getPixelsWide();
    gl.height = texture.getPixelsHigh();
    gl.id = newTexture(gl.width, gl.height, texture.getData());
    return &textures_.emplace(&texture, gl).first->second;
}

// Level 0 is the texture itself and level n sits at levels[n - 1], where 0 means not made yet.
// Levels are made only when a draw asks for them and are thrown away when the texture's version
// has moved on.
GLuint Gles2Backend::levelTexture(GlTexture& gl, const Texture& texture, int level) {
    if (level == 0) {
        return gl.id;
    }
    if (gl.levelsVersion != texture.getVersion()) {
        glDeleteTextures(GLsizei(gl.levels.size()), gl.levels.data());
        gl.levels.clear();
        gl.levelsVersion = texture.getVersion();
    }
    if (gl.levels.size() < size_t(level)) {
        gl.levels.resize(size_t(level), 0);
    }
    if (gl.levels[size_t(level) - 1]) {
        return gl.levels[size_t(level) - 1];
    }
    if (gl.drawnByGpu) {
        // The pixels are the GPU's: each level is drawn from the one above it.
        GLuint above = levelTexture(gl, texture, level - 1);
        // Recursion ends at level 0. For level 3 of a 256 x 128 texture, the level above is 2, of
        // 64 x 32 (256 >> 2, 128 >> 2), and halved returns 32 x 16. Sides stop at 1.
        return gl.levels[size_t(level) - 1] = halved(above, std::max(1, gl.width >> (level - 1)),
                                                     std::max(1, gl.height >> (level - 1)));
    }
    TexelView texels = MipmapCache::shared().level(texture, level);
    // Without a row length in ES 2, rows must lie packed. When they do not, or there is no such
    // level, the full-size texture is drawn instead.
    if (!texels.isValid() || texels.stride != ptrdiff_t(texels.width) * 4) {
        return gl.id;
    }
    return gl.levels[size_t(level) - 1] = newTexture(texels.width, texels.height, texels.data);
}

GLuint Gles2Backend::halved(GLuint source, int width, int height) {
    // Made in the middle of drawing: the batch being gathered and the surface drawn into
    // are put back afterwards.
    std::vector<Vertex> gathered;
    // The flush below sends and empties vertices_, so the caller's unfinished batch is set aside;
    // otherwise it would be drawn into this level with the wrong texture.
    gathered.swap(vertices_);
    GLint framebufferBefore = 0, viewportBefore[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferBefore);
    glGetIntegerv(GL_VIEWPORT, viewportBefore);
    int w = std::max(1, width >> 1), h = std::max(1, height >> 1);
    GLuint id = newTexture(w, h, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    glViewport(0, 0, w, h);
    // Texel (x, y) samples the corner the four texels 2x..2x+1, 2y..2y+1 above it share:
    // their mean, as the software levels take it (the edge clamps as it does there).
    float u = float(2 * w) / float(width), v = float(2 * h) / float(height);
    Vertex corner[4] = {{0, 0, 0, 0, {255, 255, 255, 255}},
                        {float(w), 0, u, 0, {255, 255, 255, 255}},
                        {float(w), float(h), u, v, {255, 255, 255, 255}},
                        {0, float(h), 0, v, {255, 255, 255, 255}}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        vertices_.push_back(corner[k]);
    }
    // Not flipped, so the rows keep the order of the source. ONE and ZERO overwrite the undefined
    // contents instead of blending with them.
    flush({framebuffer, w, h, false}, source, {GL_ONE, GL_ZERO}, {0, 0, w, h});
    glDeleteFramebuffers(1, &framebuffer);
    // draw sets the framebuffer and viewport once, before its loop, so the batches after this one
    // would otherwise go into the level. The program, blend and scissor need no restoring: flush
    // sets them each time.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebufferBefore));
    glViewport(viewportBefore[0], viewportBefore[1], viewportBefore[2], viewportBefore[3]);
    vertices_.swap(gathered);
    return id;
}

void Gles2Backend::textureWillChange(const Texture&) {
    // Draws queued before the change are drawn with the pixels they were asked with.
    for (TargetDrawing* open : openTargets_) {
        static_cast<Gles2TargetDrawing*>(open)->flush();
    }
}

void Gles2Backend::textureChanged(const Texture& texture, const PixelRect& texels) {
    auto found = textures_.find(&texture);
    if (found == textures_.end() || !contextCurrent()) {
        return; // uploaded whole when first drawn
    }
    GlTexture& gl = found->second;
    if (gl.name != texture.getName() || gl.width != texture.getPixelsWide() ||
        gl.height != texture.getPixelsHigh()) {
        // The handle or the size differs, so the GL texture cannot be updated in place; resident
        // uploads a new one at the next draw.
        release(gl);
        textures_.erase(found);
        return;
    }
    // ES 2 has no row length for unpacking: whole rows go up, as they lie in memory.
    PixelRect rows = texels.intersection({0, 0, gl.width, gl.height});
    if (rows.isEmpty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, gl.id);
    // Only the height of the change is used: a change of x 10..20, y 5..8 uploads the full width
    // of rows 5, 6 and 7.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.y0, gl.width, rows.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, texture.row(rows.y0));
    gl.drawnByGpu = false;
}

void Gles2Backend::textureDestroyed(const Texture& texture) {
    tooLarge_.erase(&texture);
    auto found = textures_.find(&texture);
    if (found == textures_.end()) {
        return;
    }
    // Without a context the GL objects are already gone. The entry is erased either way, since its
    // key is an address that may be used again.
    if (contextCurrent()) {
        release(found->second);
    }
    textures_.erase(found);
}

// --- drawing ------------------------------------------------------------------------------

void Gles2Backend::flush(const Surface& surface, GLuint texture, BlendFunc blend,
                         const PixelRect& scissor) {
    if (vertices_.empty()) {
        return;
    }
    const gles2::Program& p = texture ? programs_.textured : programs_.solid;
    glUseProgram(p.id);
    // Maps pixels to GL's -1..1. With a height of 100, a flipped surface takes y = 0 to 1 and y =
    // 100 to -1 (100 * -0.02 + 1), so the top row lands in GL's row 0; unflipped, the signs are
    // the other way round.
    float sy = surface.flipped ? -2.0f / surface.height : 2.0f / surface.height;
    glUniform2f(p.scale, 2.0f / surface.width, sy);
    glUniform2f(p.offset, -1, surface.flipped ? 1 : -1);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(p.sampler, 0);
    }
    glEnable(GL_SCISSOR_TEST);
    // glScissor counts from GL's row 0, so a flipped surface mirrors the rectangle: y 10..30 of
    // 100 becomes 70..90, starting at 100 - 30.
    int y0 = surface.flipped ? surface.height - scissor.y1 : scissor.y0;
    glScissor(scissor.x0, y0, scissor.width(), scissor.height());
    glEnable(GL_BLEND);
    glBlendFunc(blend.src, blend.dst);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(gles2::POSITION);
    // With a buffer bound, the last argument is a byte offset into it, not an address.
    glVertexAttribPointer(gles2::POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    if (texture) {
        glEnableVertexAttribArray(gles2::TEXCOORD);
        glVertexAttribPointer(gles2::TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
    } else {
        // An attribute left enabled by a textured batch would still be read, so it is turned off
        // for solid ones.
        glDisableVertexAttribArray(gles2::TEXCOORD);
    }
    glEnableVertexAttribArray(gles2::COLOR);
    // Normalised: the bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(gles2::COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

// Draws the commands that touch `region`, in order, joining neighbours that share texture, blend
// and scissor. Corners are transformed here on the CPU, so differing transforms do not split a
// batch.
void Gles2Backend::draw(const Surface& surface, const DrawCommand* commands, size_t count,
                        const PixelRect& region) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    glViewport(0, 0, surface.width, surface.height);
    GLuint batchTexture = 0;
    BlendFunc batchBlend;
    PixelRect batchScissor;
    for (size_t i = 0; i < count; ++i) {
        const DrawCommand& c = commands[i];
        // Clipped to the region as well, so a partial redraw leaves the pixels around it alone.
        PixelRect scissor = c.clip.intersection(region);
        if (!c.bounds.intersects(region) || scissor.isEmpty()) {
            continue;
        }
        GlTexture* gl = nullptr;
        if (c.quad.texture) {
            gl = resident(*c.quad.texture);
            if (!gl) {
                continue;
            }
        }
        GLuint texture = 0;
        if (gl) {
            std::optional<TexelMap> map = texelMapOf(c.transform, c.quad);
            // The level follows from how far the transform shrinks the quad; where no map can be
            // made, full size is used. A different level is a different GL texture and so starts a
            // new batch.
            texture =
                levelTexture(*gl, *c.quad.texture, map ? map->mipLevel(gl->width, gl->height) : 0);
        }
        BlendFunc blend = usableBlend(c.quad.blend);
        if (texture != batchTexture || !(blend == batchBlend) || !(scissor == batchScissor)) {
            // The gathered vertices go out with their own state before it is replaced, which keeps
            // the painting order: textures A, A, B, A make three batches. At the first command
            // nothing is gathered and this returns at once.
            flush(surface, batchTexture, batchBlend, batchScissor);
            batchTexture = texture;
            batchBlend = blend;
            batchScissor = scissor;
        }
        const Rect& d = c.quad.dest;
        const Rect& s = c.quad.source;
        float u0 = s.minX(), u1 = s.maxX(), v0 = s.minY(), v1 = s.maxY();
        // Only the texture coordinates are exchanged; the quad keeps its place.
        if (c.quad.flipX) {
            std::swap(u0, u1);
        }
        if (c.quad.flipY) {
            std::swap(v0, v1);
        }
        // Source rectangles are in texels of the full size. As fractions they fit any level: x
        // 32..64 of a width of 128 is 0.25..0.5 in each. Solid quads divide by 1.
        float tw = gl ? float(gl->width) : 1, th = gl ? float(gl->height) : 1;
        Vertex corner[4];
        const Vec2 node[4] = {
            {d.minX(), d.minY()}, {d.maxX(), d.minY()}, {d.maxX(), d.maxY()}, {d.minX(), d.maxY()}};
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 4; ++k) {
            Vec2 p = c.transform.apply(node[k]);
            corner[k] = {p.x, p.y, us[k] / tw, vs[k] / th, {}};
            premultiplied(c.quad.color, corner[k].color);
        }
        for (int k : {0, 1, 2, 0, 2, 3}) {
            vertices_.push_back(corner[k]);
        }
    }
    // The last batch has no following command to send it.
    flush(surface, batchTexture, batchBlend, batchScissor);
}

// The GL framebuffer of a render target, made on first use and kept until the texture is released.
// An empty surface means there is nothing to draw into.
Gles2Backend::Surface Gles2Backend::targetSurface(Texture& texture) {
    GlTexture* gl = ensureContext() ? resident(texture) : nullptr;
    if (!gl) {
        return {};
    }
    if (!gl->framebuffer) {
        glGenFramebuffers(1, &gl->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->id, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("GLES2: a render target of %d x %d is not complete", gl->width, gl->height);
        }
    }
    return {gl->framebuffer, gl->width, gl->height, true};
}

void Gles2Backend::targetDrawn(const Texture& texture) {
    auto found = textures_.find(&texture);
    if (found != textures_.end()) {
        // From now on the GPU's copy is ahead of the texture's own pixels, so levelTexture must
        // shrink the GL texture and not the CPU pixels.
        found->second.drawnByGpu = true;
    }
}

// --- frames ---------------------------------------------------------------------------------

Renderer& Gles2Backend::beginFrameRecording(DrawList& list, int width, int height) {
    // True on a new size and also after a lost context, which emptied the frame. Deleting the zero
    // names of a first frame does nothing.
    if (ensureContext() && (width != frame_.width || height != frame_.height)) {
        glDeleteFramebuffers(1, &frame_.framebuffer);
        glDeleteTextures(1, &frameTexture_);
        frameTexture_ = newTexture(width, height, nullptr);
        glGenFramebuffers(1, &frame_.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_,
                               0);
        frame_.width = width;
        frame_.height = height;
        // Kept top row first, as render targets are: GL then breaks ties of pixel centres
        // lying exactly on an edge the way the software coverage does (top and left
        // edges own them), which it does not in the other orientation.
        frame_.flipped = true;
        // The new texture's contents are undefined, so all of it is cleared; a scissor left from
        // an earlier batch would spare some of it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Recording starts even without a context; drawFrame then simply draws nothing.
    recorder_.begin(list, {0, 0, width, height});
    return recorder_;
}

void Gles2Backend::endFrameRecording() {
    recorder_.end();
}

void Gles2Backend::drawFrame(const DrawList& list, const std::vector<PixelRect>& rects) {
    if (!ensureContext() || !frame_.framebuffer) {
        return;
    }
    // The whole list is replayed for each rectangle and draw skips what does not touch it. Pixels
    // outside the rectangles stay from the frame before.
    for (const PixelRect& rect : rects) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.framebuffer);
        glEnable(GL_SCISSOR_TEST);
        glScissor(rect.x0, frame_.height - rect.y1, rect.width(), rect.height());
        // Blending needs a known ground: drawn over the old pixels, translucent quads would build
        // up from frame to frame.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        draw(frame_, list.data(), list.size(), rect);
    }
    // Reading back stalls the GPU, so it waits until getFramePixels is asked.
    framePixelsStale_ = true;
}

// Copies a framebuffer into an image, GL's row 0 first unless reverseRows is set. Without a
// framebuffer or context the image comes back as it was created.
Ptr<Image> Gles2Backend::readPixels(GLuint framebuffer, int width, int height,
                                    bool reverseRows) const {
    Ptr<Image> image = Image::create(width, height);
    if (!image || !framebuffer || !contextCurrent()) {
        return image;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    if (reverseRows) {
        size_t rowBytes = size_t(width) * 4;
        std::vector<uint8_t> swap(rowBytes);
        // Swaps rows from both ends inwards: with a height of 5, rows 0 and 4, then 1 and 3; the
        // middle row stays.
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* a = image->row(y);
            uint8_t* b = image->row(height - 1 - y);
            std::memcpy(swap.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, swap.data(), rowBytes);
        }
    }
    return image;
}

Ptr<Image> Gles2Backend::captureFrame() const {
    if (!frame_.framebuffer) {
        return nullptr;
    }
    // GL's row 0 is the frame's top row.
    return readPixels(frame_.framebuffer, frame_.width, frame_.height, false);
}

const uint8_t* Gles2Backend::getFramePixels() const {
    if (!frame_.framebuffer) {
        return nullptr;
    }
    if (framePixelsStale_) {
        // GL's row 0 is the top, so the rows are reversed to give the bottom row first. The copy
        // is kept until the next drawFrame or loseContext, and the pointer returned is into it.
        Ptr<Image> bottomUp = readPixels(frame_.framebuffer, frame_.width, frame_.height, true);
        framePixels_.assign(bottomUp->getData(), bottomUp->getData() + bottomUp->getDataSize());
        framePixelsStale_ = false;
    }
    return framePixels_.data();
}

void Gles2Backend::presentFrame(int width, int height) {
    if (!frameTexture_ || width <= 0 || height <= 0 || !contextCurrent()) {
        return;
    }
    // The frame keeps its top row first; the window's row 0 is its bottom row.
    Surface window{0, width, height, false};
    // Framebuffer 0 is the window's own. The quad covers it whole, so a frame of another size is
    // stretched with linear filtering.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The v coordinate runs against y: the window's bottom corners take v = 1, the frame's last
    // stored row, which is its bottom.
    Vertex corner[4] = {{0, 0, 0, 1, {255, 255, 255, 255}},
                        {float(width), 0, 1, 1, {255, 255, 255, 255}},
                        {float(width), float(height), 1, 0, {255, 255, 255, 255}},
                        {0, float(height), 0, 0, {255, 255, 255, 255}}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        vertices_.push_back(corner[k]);
    }
    // The frame replaces what the window held, without blending.
    flush(window, frameTexture_, {GL_ONE, GL_ZERO}, {0, 0, width, height});
}

// --- render targets ---------------------------------------------------------------------------

std::unique_ptr<TargetDrawing> Gles2Backend::beginTarget(Texture& texture) {
    return std::make_unique<Gles2TargetDrawing>(*this, texture);
}

// The drawing as an image, top row first when `upright` is set, otherwise bottom row first. Both
// paths below keep to that order.
Ptr<Image> Gles2Backend::readTarget(const Texture& texture, bool upright) const {
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    auto found = textures_.find(&texture);
    if (texture.getName() == 0 || found == textures_.end() || !found->second.framebuffer ||
        found->second.name != texture.getName()) {
        // Never drawn by the GPU: its pixels are the ones uploaded.
        Ptr<Image> image = Image::create(w, h);
        if (image && texture.getData()) {
            for (int y = 0; y < h; ++y) {
                std::memcpy(image->row(upright ? y : h - 1 - y), texture.row(y), size_t(w) * 4);
            }
        }
        return image;
    }
    // Texture row 0 (GL's row 0) holds the drawing's top row.
    return readPixels(found->second.framebuffer, w, h, !upright);
}

// --- the graphics context --------------------------------------------------------------

void Gles2Backend::loseContext() {
    if (contextCurrent()) {
        releaseObjects();
        context_.reset();
    }
    // The kept copy belongs to a frame that is gone, so the next read must fetch again.
    framePixels_.clear();
    framePixelsStale_ = true;
    RenderTarget::forEachLive([](RenderTarget& target) { target.loseContext(); });
    TextureCache::getInstance().reloadFromFiles();
}

} // namespace engine
