// The picker and every module kind, built from the generated resources on French and
// English devices at each screen's image set: no picture they ask for is missing.
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "modules/ModuleMath.h"
#include "modules/ModuleWritings.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ScratchResources.h"

#include <cstdlib>
#include <gtest/gtest.h>

using engine::Ptr;
using Kind = MenuModules::ModuleType;
using Touch = engine::Widget::TouchEventType;

namespace {

// The name also exists as engine::Device, which is why that one is written out in full below and
// not imported with a using declaration.
struct Device {
    const char* name;
    const char* language;
    std::vector<std::string> searchPaths;
};

void PrintTo(const Device& c, std::ostream* os) {
    *os << c.name;
}

// Points the engine at generated resources for one device, builds the screens and fails on
// whatever was logged meanwhile. Both members are constructed before SetUp runs, so the log
// already covers the set-up, and the root and search paths set there replace earlier ones.
class GeneratedPictures : public test::EngineFixture, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const char* root = std::getenv("TABRIO_RESOURCES");
        if (!root || !*root) {
            // Skipping in SetUp also keeps the test body from running, so a machine without the
            // resources reports a skip and not a failure.
            GTEST_SKIP() << "TABRIO_RESOURCES names no generated resources";
        }
        auto& files = engine::FileUtils::getInstance();
        // The slash is added here, so the variable is expected to name the directory without one.
        files.setResourceRoot(std::string(root) + "/");
        files.setSearchPaths(GetParam().searchPaths);
        engine::Device::setLanguageOverride(GetParam().language);
    }
    // Only the writable directory of the scratch resources is used.
    test::ScratchResources store;
    test::LogCapture log;
};

TEST_P(GeneratedPictures, CoverThePickerAndEveryModel) {
    ASSERT_TRUE(MenuModules::create());
    Ptr<engine::Node> host = engine::Node::create();
    for (Kind kind : {Kind::MathAddition, Kind::MathSubtraction, Kind::MathMultiplication,
                      Kind::MathDivision}) {
        Ptr<ModuleMath> math = ModuleMath::create(1024, 768, host.get(), kind);
        ASSERT_TRUE(math);
        ASSERT_TRUE(math->getExercise());
        // The handlers are called directly with no sender. The solution is opened on Began but the
        // table on Ended, and both overlays must exist together before cancel.
        math->resultTouched(nullptr, Touch::Began);
        math->multiTableTouched(nullptr, Touch::Ended);
        EXPECT_TRUE(math->getSolutionOverlay());
        EXPECT_TRUE(math->getTableOverlay());
        math->cancel();
    }
    for (Kind kind : {Kind::WritingCapitals, Kind::WritingLowercase, Kind::WritingNumbers,
                      Kind::WritingWords}) {
        Ptr<ModuleWritings> writing = ModuleWritings::create(1024, 768, kind);
        ASSERT_TRUE(writing);
        // One touch for each counted model, so the pictures of later models are requested too and
        // not just those of the first.
        for (int i = 0; i < writing->getCount(); ++i) {
            writing->nextTouched(nullptr, Touch::Ended);
        }
    }
    // Any captured line counts as a failure, whatever it says. ADD_FAILURE does not stop the loop,
    // so one run lists them all.
    for (const std::string& line : log.lines()) {
        ADD_FAILURE() << line;
    }
}

const Device DEVICES[] = {
    {"FrenchPhone", "fr", {"images-iphone", "images"}},
    {"EnglishTablet", "en", {"images-ipad", "images-iphone", "images"}},
    {"FrenchLargeTablet", "fr", {"images-ipadhd", "images-ipad", "images-iphone", "images"}},
};

INSTANTIATE_TEST_SUITE_P(Devices, GeneratedPictures, ::testing::ValuesIn(DEVICES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
