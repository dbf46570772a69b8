// A short log per texture, keyed by texture and handle (unique among live textures) so a
// new texture at a freed address never inherits an old one's log.
#include "engine/render/TextureDamage.h"

#include "engine/render/Texture.h"

#include <deque>
#include <unordered_map>

namespace engine {
namespace {

// A stroke records once per touch event; frames read at 60 per second, so a few dozen
// versions are plenty between two frames.
constexpr size_t KEPT_VERSIONS = 64;

struct Log {
    unsigned name = 0;
    std::deque<std::pair<uint64_t, PixelRect>> versions;
};

std::unordered_map<const Texture*, Log>& logs() {
    static std::unordered_map<const Texture*, Log> all;
    return all;
}

} // namespace

void TextureDamage::record(const Texture& texture, const PixelRect& texels) {
    Log& log = logs()[&texture];
    uint64_t version = texture.getVersion();
    if (log.name != texture.getName() ||
        (!log.versions.empty() && log.versions.back().first + 1 != version)) {
        log.name = texture.getName();
        log.versions.clear();
    }
    log.versions.emplace_back(version, texels);
    if (log.versions.size() > KEPT_VERSIONS) {
        log.versions.pop_front();
    }
}

std::optional<PixelRect> TextureDamage::changedSince(const Texture& texture, uint64_t version) {
    uint64_t now = texture.getVersion();
    if (version == now) {
        return PixelRect{};
    }
    auto found = logs().find(&texture);
    if (found == logs().end() || found->second.name != texture.getName() || version > now) {
        return std::nullopt;
    }
    const auto& versions = found->second.versions;
    if (versions.empty() || versions.front().first > version + 1 || versions.back().first != now) {
        return std::nullopt;
    }
    PixelRect changed;
    for (const auto& [v, rect] : versions) {
        if (v > version) {
            changed = changed.unionWith(rect);
        }
    }
    return changed;
}

void TextureDamage::forget(const Texture& texture) {
    logs().erase(&texture);
}

} // namespace engine
