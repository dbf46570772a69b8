#include "engine/core/Singleton.h"

#include <algorithm>
#include <vector>

namespace engine::singletons {
namespace {

// Never destroyed itself, so that an instance dropped at exit may still be listed.
std::vector<void (*)()>& live() {
    static auto* destroyers = new std::vector<void (*)()>;
    return *destroyers;
}

} // namespace

void made(void (*destroy)()) {
    auto& destroyers = live();
    // One destroyed by its own call (not by destroyAll) is still listed; list it once.
    destroyers.erase(std::remove(destroyers.begin(), destroyers.end(), destroy), destroyers.end());
    destroyers.push_back(destroy);
}

void destroyAll() {
    auto& destroyers = live();
    // A destructor may make another instance; that one is dropped as well.
    while (!destroyers.empty()) {
        void (*destroy)() = destroyers.back();
        destroyers.pop_back();
        destroy();
    }
}

} // namespace engine::singletons
