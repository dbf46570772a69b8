// Zones where strokes may not start: taken from nodes unscaled, appended, edges inside.
#include "canvas/TouchZones.h"

#include "engine/scene/Node.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::Vec2;

TEST(TouchZones, ANodeGivesItsUnscaledContentRectangleInItsParent) {
    struct Case {
        Vec2 position, anchor;
        engine::Size size;
        float scale;
        Rect expected;
    };
    // The left edge is the position less the anchor's share of the width: 512 - 0.5 · 100 = 462.
    // The last case doubles the scale and expects the same rectangle. A scaled one would start at
    // 412 and be 200 wide.
    for (const Case& c : {Case{{60, 0}, {0, 0}, {400, 100}, 1, {60, 0, 400, 100}},
                          Case{{512, 0}, {0.5f, 0}, {100, 120}, 1, {462, 0, 100, 120}},
                          Case{{512, 0}, {0.5f, 0}, {100, 120}, 2, {462, 0, 100, 120}}}) {
        auto node = engine::Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scale);
        TouchZones zones;
        zones.add(*node);
        ASSERT_EQ(zones.get().size(), 1u);
        EXPECT_EQ(zones.get()[0], c.expected);
    }
}

TEST(TouchZones, ListsAreAppendedNotReplaced) {
    const std::vector<Rect> three = {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}};
    TouchZones zones;
    zones.append(three);
    zones.append(three);
    EXPECT_EQ(zones.get().size(), 6u);
    // Index 3 is the first rectangle of the second call, so equal zones are kept twice and in
    // order.
    EXPECT_EQ(zones.get()[3], three[0]);
    zones.reset();
    EXPECT_TRUE(zones.get().empty());
}

TEST(TouchZones, EdgesBelongToTheZoneAndNoZoneHoldsNothing) {
    TouchZones zones;
    EXPECT_FALSE(zones.contains({0, 0}));
    zones.add(Rect(60, 0, 400, 100));
    EXPECT_TRUE(zones.contains({60, 0}));
    // The far corner, 60 + 400 and 0 + 100, counts as inside just like the near one.
    EXPECT_TRUE(zones.contains({460, 100}));
    EXPECT_TRUE(zones.contains({200, 50}));
    // A hundredth of a point beyond an edge is already outside, so the test has no tolerance
    // around the zone.
    EXPECT_FALSE(zones.contains({59.99f, 50}));
    EXPECT_FALSE(zones.contains({200, 100.01f}));
}
