#include "BoardFixture.h"
#include "canvas/WetDrawingCanvas.h"
#include "modules/ModuleMath.h"
#include "modules/ModuleWritings.h"
#include "settings/Settings.h"

#include <cstring>
#include <gtest/gtest.h>

using engine::Vec2;
using Kind = MenuModules::ModuleType;

namespace {

class BoardModules : public ::testing::Test {
protected:
    TabrioLayer* board() { return test::boardOf(h); }
    void pick(Kind kind) { board()->menuModulesSelected(kind); }

    test::AppHarness h{test::boardOptions()};
};

bool isBlank(const engine::Image& image) {
    auto blank = engine::Image::create(image.getWidth(), image.getHeight());
    return std::memcmp(image.getData(), blank->getData(), image.getDataSize()) == 0;
}

} // namespace

TEST_F(BoardModules, PickerRestsInTheTopRightCornerByFrameType) {
    ASSERT_NE(board()->menuModules, nullptr);
    EXPECT_TRUE(board()->menuModules->isVisible());
    EXPECT_EQ(board()->menuModules->getPosition(), Vec2(1024 - 35, 768));
    Settings::setFrameType(1);
    board()->updateFromSettings();
    EXPECT_EQ(board()->menuModules->getPosition(), Vec2(1024 - 30, 768 - 30));
}

TEST_F(BoardModules, SwitchingModulesOffHidesThePickerAndClosesTheModule) {
    pick(Kind::MathAddition);
    ASSERT_NE(board()->currentModule, nullptr);
    Settings::modulesSetShown(false);
    board()->updateFromSettings();
    EXPECT_FALSE(board()->menuModules->isVisible());
    EXPECT_EQ(board()->currentModule, nullptr);
    EXPECT_TRUE(h.findAll<ModuleMath>().empty());
}

TEST_F(BoardModules, WritingKindsShareOneModuleAndImposeTheHandwritingRuling) {
    pick(Kind::WritingCapitals);
    Modules* writing = board()->currentModule;
    ASSERT_NE(dynamic_cast<ModuleWritings*>(writing), nullptr);
    EXPECT_EQ(writing->getParent(), board()->boardContainer.get());
    EXPECT_EQ(writing->getLocalZOrder(), 2);
    EXPECT_EQ(writing->getPosition(), Vec2(512, 384));
    EXPECT_EQ(Settings::getBackgroundType(), 4);
    EXPECT_TRUE(Settings::modulesDidChangeBackground());
    EXPECT_EQ(board()->backgroundGridSprite->getFileName(), "grid_3_us.png");

    Settings::setBackgroundType(2); // so a re-applied setting would show
    pick(Kind::WritingWords);
    EXPECT_EQ(board()->currentModule, writing);
    EXPECT_EQ(writing->getType(), Kind::WritingWords);
    EXPECT_EQ(board()->backgroundGridSprite->getFileName(), "grid_3_us.png")
        << "switching the kind re-applies no settings";
}

TEST_F(BoardModules, MathAfterWritingKeepsTheFlagSoClosingResetsTheRuling) {
    pick(Kind::WritingLowercase);
    pick(Kind::MathDivision);
    ASSERT_NE(dynamic_cast<ModuleMath*>(board()->currentModule), nullptr);
    EXPECT_EQ(Settings::getBackgroundType(), 1);
    EXPECT_TRUE(Settings::modulesDidChangeBackground());
    EXPECT_TRUE(h.findAll<ModuleWritings>().empty());

    pick(Kind::None);
    EXPECT_EQ(board()->currentModule, nullptr);
    EXPECT_EQ(Settings::getBackgroundType(), 0);
    EXPECT_FALSE(Settings::modulesDidChangeBackground());
    EXPECT_FALSE(board()->backgroundGridSprite->isVisible());
}

TEST_F(BoardModules, NoneWithNothingShownChangesNothing) {
    Settings::setBackgroundType(3);
    pick(Kind::None);
    EXPECT_EQ(Settings::getBackgroundType(), 3);
    EXPECT_EQ(board()->currentModule, nullptr);
}

TEST_F(BoardModules, ClearRequestWipesTheChalkButNotTheWetTrace) {
    Settings::setWetSpongeEnabled(true);
    board()->updateFromSettings();
    h.down(0, 300, 300);
    h.move(0, 400, 350);
    h.up(0, 400, 350);
    board()->menuEraserSelected();
    h.down(0, 500, 300);
    h.move(0, 600, 350);
    h.up(0, 600, 350);
    h.frames(1);
    size_t traces = board()->wetCanvas->getChildrenCount();
    ASSERT_FALSE(isBlank(*board()->canvas->newImage()));

    pick(Kind::WritingNumbers);
    board()->modulesNeedToClear();
    EXPECT_TRUE(isBlank(*board()->canvas->newImage()));
    EXPECT_EQ(board()->wetCanvas->getChildrenCount(), traces);
}
