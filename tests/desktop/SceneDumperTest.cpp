/*
 * Builds a small scene, dumps it to JSON text and parses that text back with RapidJSON to check it
 * field by field. The frame size is set first because the boxes depend on it. A node's position is
 * dumped as it was set, while its box is the upright rectangle it covers after scale and rotation,
 * measured from the corner of the board screen.
 */
#include "desktop/SceneDumper.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineFixture.h"

#include <rapidjson/document.h>

using namespace engine;

namespace {

class Dumps : public test::EngineFixture {};

TEST_F(Dumps, EveryNodeIsDumpedWithItsBoxInBoardScreenPoints) {
    // At 1280 x 800 the board screen starts 64 points up the design area.
    runner().setFrameSize({1280, 800});
    auto view = ScrollView::create({400, 300});
    view->setPosition(0, 64);
    scene->addChild(view, 3);
    auto button = Button::create("nowhere.png");
    button->setAutoSizing(false);
    button->setContentSize({40, 20});
    button->setPosition(100, 164);
    button->setRotation(90);
    button->setScale(2, 1);
    button->setTag(7);
    button->setOpacity(102);
    button->setColor({1, 2, 3});
    // Added last but with the lower z, so it is dumped first: children[0] is the button and
    // children[1] the view.
    scene->addChild(button, 1);

    rapidjson::Document d;
    d.Parse(desktop::SceneDumper::dump(scene.get()).c_str());
    ASSERT_TRUE(d.IsObject());
    EXPECT_STREQ(d["type"].GetString(), "Scene");
    ASSERT_EQ(d["children"].Size(), 2u);
    const auto& b = d["children"][0];
    EXPECT_STREQ(b["type"].GetString(), "Button");
    EXPECT_EQ(b["tag"].GetInt(), 7);
    EXPECT_EQ(b["z"].GetInt(), 1);
    EXPECT_TRUE(b["visible"].GetBool());
    EXPECT_EQ(b["position"][1].GetDouble(), 164);
    EXPECT_EQ(b["anchor"][0].GetDouble(), 0.5);
    EXPECT_EQ(b["size"][0].GetDouble(), 40);
    EXPECT_EQ(b["scale"][0].GetDouble(), 2);
    EXPECT_EQ(b["rotation"].GetDouble(), 90);
    EXPECT_EQ(b["opacity"].GetInt(), 102);
    EXPECT_EQ(b["color"][2].GetInt(), 3);
    EXPECT_STREQ(b["image"].GetString(), "nowhere.png");
    EXPECT_FALSE(b.HasMember("text"));
    // Turned a quarter, the 80 x 20 button stands 20 wide and 80 tall around (100, 100).
    const auto& box = b["box"];
    // The centre's y is 164 - 64 = 100; taking off half the width and half the height gives the
    // corner (90, 60).
    EXPECT_FLOAT_EQ(box[0].GetFloat(), 90);
    EXPECT_FLOAT_EQ(box[1].GetFloat(), 60);
    EXPECT_FLOAT_EQ(box[2].GetFloat(), 20);
    EXPECT_FLOAT_EQ(box[3].GetFloat(), 80);

    const auto& v = d["children"][1];
    EXPECT_STREQ(v["type"].GetString(), "ScrollView");
    EXPECT_FLOAT_EQ(v["box"][1].GetFloat(), 0);
    EXPECT_FALSE(v.HasMember("image"));
    // The test added no child to the view, so this one is a node the view made for itself.
    ASSERT_EQ(v["children"].Size(), 1u);
    EXPECT_STREQ(v["children"][0]["type"].GetString(), "Node");
}

} // namespace
