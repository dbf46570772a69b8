// A running engine with the desktop host installed (sounds unheard), the build's
// resources and English texts, for the host's tests.
#pragma once

#include "desktop/DesktopHost.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "host/HostActivity.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <memory>

namespace test {

class DesktopHostFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (const char* root = std::getenv("TABRIO_RESOURCES")) {
            engine::FileUtils::getInstance().setResourceRoot(std::string(root) + "/");
        }
        engine::Device::setLanguageOverride("en");
        runner().setFrameSize({1024, 768});
        runner().setDesignResolutionSize(1024, 768);
        host = desktop::DesktopHost::create(nullptr, false);
        host::HostActivity::setBackend(host);
    }
    void TearDown() override {
        // The host goes while the runner that shows its overlay is still there.
        host::HostActivity::setBackend(nullptr);
        host = nullptr;
        EngineFixture::TearDown();
    }

    desktop::HostOverlay& overlay() { return host->overlay(); }

    std::shared_ptr<desktop::DesktopHost> host;
};

} // namespace test
