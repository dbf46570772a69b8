// Boots the real board headless: the board app on a fresh store, with helpers to store
// settings before the launch and to reach the board screen.
#pragma once

#include "app/BoardApp.h"
#include "app/TabrioLayer.h"
#include "support/AppHarness.h"

#include <memory>

namespace test {

inline HarnessOptions boardOptions(engine::Size frame = {1024, 768},
                                   const std::string& language = "en") {
    HarnessOptions o;
    o.frameSize = frame;
    o.language = language;
    o.makeApplication = [] { return std::make_unique<BoardApp>(); };
    return o;
}

inline TabrioLayer* boardOf(AppHarness& h) {
    return h.find<TabrioLayer>();
}

} // namespace test
