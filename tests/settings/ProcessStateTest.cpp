// A reset leaves the process as a fresh one finds it, whatever the run before it set up.
#include "engine/runner/ProcessState.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/runner/SceneRunner.h"
#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "settings/LanguageManager.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The process-wide objects are reset before and after each test, so neither a test that ran
// earlier nor one that runs later shares state with this one.
class ProcessState : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetProcessState();
        dir.write("languages/en.json", R"({"greeting": "Hello"})");
        dir.write("languages/fr.json", R"({"greeting": "Bonjour"})");
        // A real picture is needed because the test loads it into the texture cache. A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(engine::Image::create(2, 2)->saveToFile(dir.path() + "dot.png", true));
    }
    // This runs before the fixture's members are destroyed, so the engine lets go of the folder
    // while it still exists.
    void TearDown() override { engine::resetProcessState(); }

    // Points a process at the scratch folder, as a launch does.
    void launch(const std::string& language) const {
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        engine::FileUtils::getInstance().setWritablePath(dir.path() + "data/");
        engine::Device::setLanguageOverride(language);
    }
    static std::string greeting() {
        return LanguageManager::getInstance().getStringForKey("greeting");
    }

    test::TempDir dir;
};

TEST_F(ProcessState, EverythingARunSetUpIsGoneAfterAReset) {
    launch("fr");
    engine::SceneRunner::instance().runWithScene(engine::Scene::create());
    engine::KeyValueStore::getInstance().setIntegerForKey("kept", 1);
    engine::KeyValueStore::setOnEvent([](engine::KeyValueStore&, engine::KeyValueStore::Event) {});
    engine::AudioEngine::getInstance().playEffect("dot.png");
    ASSERT_TRUE(engine::TextureCache::getInstance().addImage("dot.png"));
    host::HostActivity::setBackend(std::make_shared<host::RecordingHost>());
    host::HostActivity::setOnWindowFocusChanged([](bool) {});
    engine::Device::setOpenURLHandler([](const std::string&) { return true; });
    // Checked before the reset, so that a French table is known to have been loaded.
    ASSERT_EQ(greeting(), "Bonjour");

    engine::resetProcessState();

    // The runner and the store are asked for through existingInstance(), which can answer null.
    // Their getInstance() returns a reference and so has to provide an object, which would defeat
    // the check.
    const std::pair<const char*, std::function<bool()>> fresh[] = {
        {"no runner", [] { return engine::SceneRunner::existingInstance() == nullptr; }},
        {"no store open", [] { return engine::KeyValueStore::existingInstance() == nullptr; }},
        {"no resource root",
         [] { return engine::FileUtils::getInstance().getResourceRoot().empty(); }},
        {"no search paths",
         [] { return engine::FileUtils::getInstance().getSearchPaths().empty(); }},
        {"no textures", [] { return engine::TextureCache::getInstance().getTextureCount() == 0; }},
        {"no sound played",
         [] {
             // A cast to a reference throws when the backend is of another type, so a different
             // backend after the reset fails the test instead of passing unnoticed.
             auto& backend = dynamic_cast<engine::NullAudioBackend&>(
                 engine::AudioEngine::getInstance().getBackend());
             return backend.calls().empty();
         }},
        {"no host", [] { return host::HostActivity::backend() == nullptr; }},
    };
    // EXPECT goes on after a failure, so one run names each piece of state that survived.
    for (const auto& [what, holds] : fresh) {
        EXPECT_TRUE(holds()) << what;
    }
}

// The string table follows the language of each run, not the first one's.
TEST_F(ProcessState, ARunInFrenchAfterOneInEnglishReadsTheFrenchTable) {
    launch("en");
    EXPECT_EQ(greeting(), "Hello");
    // The reset drops the loaded table. Without it the second greeting would still be "Hello",
    // whatever language the second launch sets.
    engine::resetProcessState();
    launch("fr");
    EXPECT_EQ(greeting(), "Bonjour");
}

} // namespace
