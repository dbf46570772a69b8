// Immediate and recorded drawing, clips and banded playback for the software renderer.
#include "engine/render/software/SoftwareRenderer.h"

#include "engine/render/DrawBounds.h"
#include "engine/render/MipmapCache.h"
#include "engine/render/software/TexelTiles.h"

#include <cmath>

namespace engine {
namespace {

// Rows of a band: about this many bytes of target, so that a band stays in the L2 cache
// while every layer is composed into it, and spans enough rows that an enlarged layer's
// filtered texture rows serve several target rows within it.
constexpr int BAND_BYTES = 256 * 1024;

} // namespace

void SoftwareRenderer::setTarget(const SurfaceView& target) {
    target_ = target;
    clips_.clear();
    damage_ = {};
}

void SoftwareRenderer::beginRecording(DrawList& list, PreparedList& prepared) {
    recording_ = &list;
    preparing_ = &prepared;
}

void SoftwareRenderer::endRecording() {
    recording_ = nullptr;
    preparing_ = nullptr;
}

void SoftwareRenderer::drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                                     BlendFunc blend) {
    if (!recording_) {
        if (raster::prepareSolid(transform, rect, color, blend, scratch_)) {
            drawScratch();
        }
        return;
    }
    DrawCommand c;
    c.transform = transform;
    c.quad.dest = rect;
    c.quad.color = color;
    c.quad.blend = blend;
    record(std::move(c),
           raster::prepareSolid(transform, rect, color, blend, preparing_->emplace_back()));
}

void SoftwareRenderer::drawTexturedQuad(const Affine& transform, const TexturedQuad& quad) {
    if (!recording_) {
        // Drawn at once (prints into a canvas): nothing of the draw is kept but its pixels.
        if (raster::prepareTextured(transform, quad, scratch_, &shape_)) {
            drawScratch();
        }
        return;
    }
    DrawCommand c;
    c.transform = transform;
    c.quad = quad;
    if (quad.texture) {
        c.textureName = quad.texture->getName();
        c.textureVersion = quad.texture->getVersion();
    }
    record(std::move(c), raster::prepareTextured(transform, quad, preparing_->emplace_back()));
}

void SoftwareRenderer::drawTexturedQuads(std::span<const Affine> transforms,
                                         const TexturedQuad& quad) {
    if (recording_) {
        Renderer::drawTexturedQuads(transforms, quad);
        return;
    }
    const raster::SpanKernels& kernels = raster::activeSpanKernels();
    constexpr int64_t STEP = int64_t(1) << 32;
    size_t i = 0;
    while (i < transforms.size()) {
        if (!raster::prepareTextured(transforms[i], quad, scratch_, &shape_)) {
            ++i;
            continue;
        }
        // Prints whose steps could land texels one to one may be aligned at one position
        // and not at another: those are drawn one by one.
        const raster::PreparedQuad& q = scratch_;
        bool mayAlign = q.ux == STEP && q.uy == 0 && q.vx == 0 && (q.vy == STEP || q.vy == -STEP);
        TexelView texels;
        if (kernels.framed && !mayAlign && q.level > 0) {
            texels = framed_.of(*quad.texture, q.level);
        }
        if (!texels.isValid()) {
            drawScratch();
            ++i;
            continue;
        }
        i = drawFramedPrints(transforms, i + 1, texels);
    }
}

size_t SoftwareRenderer::drawFramedPrints(std::span<const Affine> transforms, size_t next,
                                          const TexelView& texels) {
    const PixelRect clip = getClip().intersection(target_.bounds());
    const raster::SpanKernels& kernels = raster::activeSpanKernels();
    // The frame puts texel (0, 0) of the level one texel in.
    constexpr int64_t FRAME = int64_t(1) << 32;
    const raster::PreparedQuad& first = scratch_;
    constexpr int BATCH = 16;
    raster::Coverage coverages[BATCH];
    raster::FramedPrint prints[BATCH];
    int count = 0;
    const raster::SamplesInside inside(shape_, texels);
    auto add = [&](const Affine& transform, const raster::Coverage& coverage, int64_t u0,
                   int64_t v0) {
        PixelRect area = coverage.bounds().intersection(clip);
        if (area.isEmpty()) {
            return;
        }
        u0 += FRAME;
        v0 += FRAME;
        prints[count++] = {&coverage,
                           area,
                           {u0, first.ux, first.uy, v0, first.vx, first.vy},
                           inside.holds(transform, u0, v0)};
        damage_ = damage_.unionWith(area);
    };
    auto flush = [&] {
        if (count > 0) {
            kernels.framed(prints, count, texels, target_, first.shade);
            count = 0;
        }
    };
    add(transforms[next - 1], first.coverage, first.u0, first.v0);
    for (; next < transforms.size() && raster::sharesShape(shape_, transforms[next]); ++next) {
        if (count == BATCH) {
            flush();
        }
        int64_t u0, v0;
        raster::Coverage& coverage = coverages[count];
        if (raster::moveTextured(transforms[next], shape_, coverage, u0, v0)) {
            add(transforms[next], coverage, u0, v0);
        }
    }
    flush();
    return next;
}

// The quad just prepared is the last of the prepared list.
void SoftwareRenderer::record(DrawCommand&& c, bool drawable) {
    c.clip = getClip();
    c.bounds = drawable ? preparing_->back().coverage.bounds().intersection(c.clip) : PixelRect{};
    // Renderer hands out const textures; holding one only counts a reference.
    c.keep = Ptr<Texture>(const_cast<Texture*>(c.quad.texture));
    recording_->push_back(std::move(c));
}

void SoftwareRenderer::drawScratch() {
    PixelRect bounds = scratch_.coverage.bounds().intersection(getClip());
    if (!bounds.isEmpty()) {
        drawNow(scratch_, bounds);
    }
}

void SoftwareRenderer::drawNow(const raster::PreparedQuad& quad, const PixelRect& bounds) {
    TexelView texels;
    bool framed = false;
    if (quad.texture) {
        if (!quad.aligned && quad.level > 0) {
            texels = framed_.of(*quad.texture, quad.level);
            framed = texels.isValid();
        }
        if (!framed) {
            texels = MipmapCache::shared().level(*quad.texture, quad.level);
        }
    }
    raster::rasterize(quad, texels, target_, bounds, raster::activeSpanKernels(), framed);
    damage_ = damage_.unionWith(bounds.intersection(target_.bounds()));
}

void SoftwareRenderer::pushClip(const Affine& transform, const Rect& rect) {
    clips_.push_back(clipBox(transform, rect).intersection(getClip()));
}

void SoftwareRenderer::popClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
}

void SoftwareRenderer::fill(const PixelRect& rect, Color4B color) {
    PixelRect area = rect.intersection(target_.bounds());
    if (area.isEmpty()) {
        return;
    }
    raster::Shade shade;
    shade.mode = raster::BlendMode::Copy;
    raster::premultipliedColor(color.r, color.g, color.b, color.a, shade.color);
    const raster::SpanKernels& kernels = raster::activeSpanKernels();
    for (int y = area.y0; y < area.y1; ++y) {
        kernels.solid(target_.row(y) + ptrdiff_t(area.x0) * 4, area.width(), shade);
    }
    damage_ = damage_.unionWith(area);
}

void SoftwareRenderer::drawList(const DrawList& list, const PreparedList& prepared,
                                const PixelRect& region, Color4B background) {
    PixelRect area = region.intersection(target_.bounds());
    if (area.isEmpty()) {
        return;
    }
    // Texel levels are looked up before any pixel is drawn: building a level never
    // invalidates another, and nothing changes a texture while the list plays. Draws that
    // may hide what lies under them or pass over pixels take the opaque and clear tiles
    // of their texels.
    playing_.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const raster::PreparedQuad& q = prepared[i];
        Playing& p = playing_[i];
        p.texels = TexelView();
        p.tiles = nullptr;
        p.hides = p.passes = false;
        if (!list[i].bounds.intersects(area)) {
            continue;
        }
        if (q.texture) {
            p.texels = MipmapCache::shared().level(*q.texture, q.level);
        }
        p.hides = raster::mayHide(q);
        p.passes = raster::mayPassOver(q);
        if (q.texture && (p.hides || p.passes)) {
            if (!p.texels.isValid()) {
                p.hides = p.passes = false;
                continue;
            }
            p.tiles = &raster::TexelTileCache::shared().of(*q.texture, q.level, p.texels);
        }
    }
    const raster::SpanKernels& kernels = raster::activeSpanKernels();
    int bandRows = std::max(4, BAND_BYTES / (area.width() * 4));
    for (int y = area.y0; y < area.y1; y += bandRows) {
        PixelRect band{area.x0, y, area.x1, std::min(y + bandRows, area.y1)};
        // From the top draw down: each draw is drawn where no draw above it hides it.
        occlusion_.reset(band);
        for (size_t i = list.size(); i-- > 0;) {
            Playing& p = playing_[i];
            PixelRect clip = list[i].bounds.intersection(band);
            p.visible.clear();
            if (clip.isEmpty()) {
                continue;
            }
            if (p.passes) {
                // Nor where it samples clear texels only.
                passed_ = occlusion_;
                raster::hideReading(raster::TexelTiles::CLEAR, prepared[i], *p.tiles, clip,
                                    passed_);
                passed_.visible(clip, p.visible);
            } else {
                occlusion_.visible(clip, p.visible);
            }
            if (p.hides && !p.visible.empty()) {
                raster::hideUnder(prepared[i], p.tiles, clip, occlusion_);
            }
        }
        background_.clear();
        occlusion_.visible(band, background_);
        for (const PixelRect& r : background_) {
            fill(r, background);
        }
        for (size_t i = 0; i < list.size(); ++i) {
            for (const PixelRect& r : playing_[i].visible) {
                raster::rasterize(prepared[i], playing_[i].texels, target_, r, kernels);
            }
        }
    }
    damage_ = damage_.unionWith(area);
}

PixelRect SoftwareRenderer::takeDamage() {
    PixelRect d = damage_;
    damage_ = {};
    return d;
}

} // namespace engine
