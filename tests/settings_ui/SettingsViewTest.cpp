/*
 * Builds panels piece by piece and checks where edges, arrow, title, separators and content end
 * up, then how a panel highlights its controls and forwards their choices. updateFrame() has to
 * follow the last addition or size change, since it works out the size from the columns and places
 * the frame around it; a panel without content keeps the size it was given. Boxes are x, y, width
 * and height, with y counting upwards. Choices gather in reports through record(), and whether
 * initial states are among them depends on when it is called.
 */
#include "settings_ui/panel/SettingsView.h"

#include "engine/ui/Dimmed.h"
#include "support/settings_ui/SettingsUiFixture.h"

#include <vector>

using engine::Node;
using engine::Ptr;
using engine::Rect;

namespace {

class SettingsViewTest : public test::SettingsUiFixture {
protected:
    static Ptr<Node> block(float w, float h) {
        auto node = Node::create();
        node->setContentSize({w, h});
        return node;
    }

    // The tolerance takes up float rounding, and what tells which box of a case failed.
    static void expectBox(const Node* node, Rect expected, const std::string& what) {
        Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.minX(), expected.minX(), 1e-3) << what;
        EXPECT_NEAR(box.minY(), expected.minY(), 1e-3) << what;
        EXPECT_NEAR(box.size.width, expected.size.width, 1e-3) << what;
        EXPECT_NEAR(box.size.height, expected.size.height, 1e-3) << what;
    }

    struct Report {
        SettingsButton* button;
        bool on;
        bool operator==(const Report&) const = default;
    };
    // Call this before adding controls if their initial states are to be seen. The panel is
    // captured as a plain pointer, so the call-back stored in it does not keep the panel alive.
    void record(SettingsView* panel) {
        panel->setOnSelected([this, panel](SettingsView* from, SettingsButton* b, bool on) {
            EXPECT_EQ(from, panel);
            reports.push_back({b, on});
        });
    }
    std::vector<Report> reports;
};

TEST_F(SettingsViewTest, ABareFrameKeepsItsOwnersSizeAndRunsAlongItsEdges) {
    auto panel = SettingsView::create("");
    panel->setContentSize({400, 300});
    panel->updateFrame();
    EXPECT_EQ(panel->getContentSize(), engine::Size(400, 300));
    // Edges start 2 in from the corner and run to the far side, 2 + 398 = 400. The top edge is 4
    // thick and so lies at 300 - 4 = 296.
    expectBox(panel->getTopEdge(), {2, 296, 398, EDGE}, "top");
    expectBox(panel->getBottomEdge(), {2, 0, 398, EDGE}, "bottom");
    expectBox(panel->getLeftEdge(), {0, 2, EDGE, 298}, "left");
    expectBox(panel->getRightEdge(), {396, 2, EDGE, 298}, "right");
    EXPECT_EQ(panel->getArrow(), nullptr);
    EXPECT_EQ(panel->getTitleLabel(), nullptr);
}

struct ArrowCase {
    const char* name;
    SettingsView::ArrowDirection direction;
    SettingsView::ArrowLocation location;
    engine::Vec2 arrow;
    // Degrees clockwise from an arrow pointing down: 90 turns it left, -90 right and 180 up.
    float rotation;
    // The cases fill these by position, so the order top, right, bottom, left must stay.
    Rect top, right, bottom, left;
};

// A 400 x 300 bare frame, edges 4 thick, arrow 30 x 20: the edge carrying the arrow is
// shortened by its size plus 2, and the frame runs along the arrow's base.
TEST_F(SettingsViewTest, TheArrowSitsSixFromItsCornerAndShortensItsEdge) {
    // For "bottom end" the arrow's x is 400 - 6 - 15 = 379 and its y half of 20. The bottom edge
    // lies at 20 - 4 = 16 and is 398 - 32 = 366 long; the sides start at 18 and keep 300 - 18 =
    // 282. Left and right arrows still count as 30 wide and 20 high although they are turned: for
    // "left start" the arrow stands at x 15, the left edge lies at 30 - 4 = 26 and is 298 - 22 =
    // 276 long.
    const ArrowCase cases[] = {
        {"bottom end",
         SettingsView::ArrowBottom,
         SettingsView::ArrowEnd,
         {379, 10},
         0,
         {2, 296, 398, 4},
         {396, 18, 4, 282},
         {2, 16, 366, 4},
         {0, 18, 4, 282}},
        {"bottom start",
         SettingsView::ArrowBottom,
         SettingsView::ArrowStart,
         {21, 10},
         0,
         {2, 296, 398, 4},
         {396, 18, 4, 282},
         {30, 16, 366, 4},
         {0, 18, 4, 282}},
        {"top start",
         SettingsView::ArrowTop,
         SettingsView::ArrowStart,
         {21, 290},
         180,
         {30, 280, 366, 4},
         {396, 2, 4, 282},
         {2, 0, 398, 4},
         {0, 2, 4, 282}},
        {"top end",
         SettingsView::ArrowTop,
         SettingsView::ArrowEnd,
         {379, 290},
         180,
         {2, 280, 366, 4},
         {396, 2, 4, 282},
         {2, 0, 398, 4},
         {0, 2, 4, 282}},
        {"left start",
         SettingsView::ArrowLeft,
         SettingsView::ArrowStart,
         {15, 284},
         90,
         {28, 296, 372, 4},
         {396, 2, 4, 298},
         {28, 0, 372, 4},
         {26, 2, 4, 276}},
        {"left end",
         SettingsView::ArrowLeft,
         SettingsView::ArrowEnd,
         {15, 16},
         90,
         {28, 296, 372, 4},
         {396, 2, 4, 298},
         {28, 0, 372, 4},
         {26, 20, 4, 276}},
        {"right start",
         SettingsView::ArrowRight,
         SettingsView::ArrowStart,
         {385, 284},
         -90,
         {2, 296, 372, 4},
         {370, 2, 4, 276},
         {2, 0, 372, 4},
         {0, 2, 4, 298}},
        {"right end",
         SettingsView::ArrowRight,
         SettingsView::ArrowEnd,
         {385, 16},
         -90,
         {2, 296, 372, 4},
         {370, 20, 4, 276},
         {2, 0, 372, 4},
         {0, 2, 4, 298}},
    };
    for (const auto& c : cases) {
        auto panel = SettingsView::create(c.direction, c.location, "");
        panel->setContentSize({400, 300});
        panel->updateFrame();
        ASSERT_NE(panel->getArrow(), nullptr) << c.name;
        EXPECT_EQ(panel->getArrow()->getPosition(), c.arrow) << c.name;
        EXPECT_EQ(panel->getArrow()->getRotation(), c.rotation) << c.name;
        expectBox(panel->getTopEdge(), c.top, std::string(c.name) + " top");
        expectBox(panel->getRightEdge(), c.right, std::string(c.name) + " right");
        expectBox(panel->getBottomEdge(), c.bottom, std::string(c.name) + " bottom");
        expectBox(panel->getLeftEdge(), c.left, std::string(c.name) + " left");
    }
}

TEST_F(SettingsViewTest, OneColumnIsPaddedByFiveAndASeparatorStretchesAcrossIt) {
    auto panel = SettingsView::create("");
    auto content = block(200, 60);
    panel->addNode(content, 1);
    panel->addSeparator();
    panel->updateFrame();
    // The width is 200, 5 on either side and two edges of 4, which makes 218. The height is 60,
    // the separator's 4, 10 of padding and two edges of 4, which makes 82.
    EXPECT_EQ(panel->getContentSize(), engine::Size(218, 82));
    ASSERT_EQ(panel->getColumns().size(), 1u);
    Node* separator = panel->getColumns()[0][1];
    EXPECT_EQ(separator->getTag(), 0);
    EXPECT_EQ(content->getTag(), 1);
    // The content ends at 18 + 60 = 78, right under the top edge, so the 10 of vertical padding
    // lies wholly at the bottom, below the separator.
    expectBox(content.get(), {9, 18, 200, 60}, "content");
    // The separator ignores the side padding and runs from edge to edge, 4 to 214.
    expectBox(separator, {4, 14, 210, EDGE}, "separator");
    EXPECT_TRUE(panel->getColumnSeparators().empty());
}

TEST_F(SettingsViewTest, TheArrowSideTakesTheArrowAsItsMargin) {
    auto panel = SettingsView::create(SettingsView::ArrowBottom, SettingsView::ArrowEnd, "");
    panel->addNode(block(200, 60), 1);
    panel->updateFrame();
    // The arrow's height takes the place of the bottom edge's 4 and is not added to it: 70 + 4 +
    // 20 = 94.
    EXPECT_EQ(panel->getContentSize(), engine::Size(218, 70 + EDGE + ARROW_H));
}

TEST_F(SettingsViewTest, TwoColumnsHaveOneVerticalSeparatorAcrossTheInnerHeight) {
    auto panel = SettingsView::create("");
    auto first = block(100, 50);
    auto second = block(80, 30);
    panel->addNode(first, 1);
    panel->addColomn();
    panel->addNode(second, 2);
    // The width comes to (100 + 10) + (80 + 10) + 8 = 208 and the height to 50 + 10 + 8 = 68. The
    // separator's own width is not part of the 208.
    panel->updateFrame();
    // Inner: 10 per column plus the widths, 10 under the tallest column.
    EXPECT_EQ(panel->getContentSize(), engine::Size(208, 68));
    ASSERT_EQ(panel->getColumnSeparators().size(), 1u);
    // The first column takes 4 to 114 and the separator follows at once; its height is 68 less the
    // two edges.
    expectBox(panel->getColumnSeparators()[0].get(), {114, 4, EDGE, 60}, "separator");
    // A separator is placed by its middle: 114 + 2 = 116 and 4 + 30 = 34.
    EXPECT_EQ(panel->getColumnSeparators()[0]->getPosition(), engine::Vec2(116, 34));
    // The separator pushes the next column right by its width.
    expectBox(first.get(), {9, 14, 100, 50}, "first");
    // The second column starts behind the separator at 118, and 5 of padding gives 123. Both
    // blocks end at 64, as 14 + 50 and 34 + 30, so columns hang from the top.
    expectBox(second.get(), {123, 34, 80, 30}, "second");

    // Laid out again, the panel still has one separator.
    panel->updateFrame();
    EXPECT_EQ(panel->getColumnSeparators().size(), 1u);
    // Two blocks, one separator and four edges; a second layout that added its parts again would
    // raise the count.
    EXPECT_EQ(panel->getChildrenCount(), 2u + 1 + 4);
}

TEST_F(SettingsViewTest, ATitleStandsAboveTheFrameSinkingThreeIntoItsTopEdge) {
    auto panel = SettingsView::create("Background", "");
    panel->addNode(block(200, 60), 1);
    panel->updateFrame();
    ASSERT_NE(panel->getTitleLabel(), nullptr);
    float label = panel->getTitleLabel()->getContentSize().height;
    // From the bottom up: an edge, the content with its padding, an edge, and the label less the 3
    // it sinks in. A label of 30 gives 4 + 70 + 4 + 27 = 105.
    float height = 70 + EDGE + EDGE + label - 3;
    EXPECT_EQ(panel->getContentSize(), engine::Size(218, height));
    EXPECT_EQ(panel->getTitleLabel()->getPosition(), engine::Vec2(3, height - label));
    EXPECT_EQ(panel->getTitleLabel()->getTextColor(), engine::Color4B(255, 255, 255, 255));
    // With a label of 30 the edge reaches from 105 - 27 - 4 = 74 to 78, while the label starts at
    // 75 and so covers 3 of it.
    expectBox(panel->getTopEdge(), {2, height - (label - 3) - EDGE, 216, EDGE}, "top");
}

TEST_F(SettingsViewTest, ATitleBesideAnArrowAtTheTopEndAddsNothingToTheTopMargin) {
    auto panel =
        SettingsView::create("Background", SettingsView::ArrowTop, SettingsView::ArrowEnd, "");
    panel->addNode(block(200, 60), 1);
    panel->updateFrame();
    float label = panel->getTitleLabel()->getContentSize().height;
    // The title stands in the band the arrow needs anyway, so the label's height does not enter
    // the sum: 70 + 20 + 4 = 94.
    float height = 70 + ARROW_H + EDGE;
    EXPECT_EQ(panel->getContentSize(), engine::Size(218, height));
    EXPECT_EQ(panel->getTitleLabel()->getPosition(), engine::Vec2(3, height - label));
    // The edge follows the arrow's base at 94 - 16 - 4 = 74 and stops before the arrow, which
    // leaves 218 - 2 - 30 - 2 = 184.
    expectBox(panel->getTopEdge(),
              {2, height - (ARROW_H - EDGE) - EDGE, 218 - 2 - ARROW_W - 2, EDGE}, "top");
}

TEST_F(SettingsViewTest, HighlightKeepsTheMatchingControlsAtFullOpacity) {
    auto panel = SettingsView::create("");
    SettingsButton* plain[3];
    for (int tag = 1; tag <= 3; ++tag) {
        plain[tag - 1] = panel->addButton("Entry", "settings_open.png", 200, tag);
    }
    // This form takes a radio ID before the tag, which gives the test a button to match by ID
    // beside those matched by tag.
    SettingsButton* grid =
        panel->addButton("Grid", "settings_point.png", 200, "Background", 4, false);
    SettingsRadioButtons* group = panel->addRadioButton(
        "Colour", {{"Black", "settings_point.png"}, {"Green", "settings_point.png"}}, 300,
        "Background Color", 0);
    panel->updateFrame();
    auto full = [](SettingsButton* b) { return b->isButtonHighlighted(); };

    // Tag 3 keeps the third plain button bright, and the buttons inside the group are dimmed along
    // with the rest.
    panel->highlight("", 3);
    EXPECT_FALSE(full(plain[0]));
    EXPECT_FALSE(full(plain[1]));
    EXPECT_TRUE(full(plain[2]));
    EXPECT_FALSE(full(grid));
    EXPECT_FALSE(full(group->getButtons()[0]));
    EXPECT_EQ(plain[0]->getTitleLabel()->getOpacity(), engine::DIMMED_OPACITY);

    // The ID has to match as a whole: "Background" keeps the grid button bright but not the group
    // called "Background Color". The tag -1 belongs to none of these buttons.
    panel->highlight("Background", -1);
    EXPECT_FALSE(full(plain[2]));
    EXPECT_TRUE(full(grid));
    EXPECT_FALSE(full(group->getButtons()[1]));

    // This brings back single buttons and those inside a group alike, whichever call dimmed them.
    panel->disableHighlights();
    for (SettingsButton* b : {plain[0], plain[1], plain[2], grid, group->getButtons()[0]}) {
        EXPECT_TRUE(full(b));
    }
    EXPECT_EQ(plain[0]->getTitleLabel()->getOpacity(), 255);
}

TEST_F(SettingsViewTest, ChoicesAreForwardedExceptPicturesTurnedOffBySiblings) {
    auto panel = SettingsView::create("");
    record(panel.get());
    SettingsButton* box = panel->addCheckBoxButton("Sounds", 300, 1, true);
    SettingsButton* first = panel->addButton("A", "settings_point.png", 200, "Grid", 2, true);
    SettingsButton* second = panel->addButton("B", "settings_point.png", 200, "Grid", 3, false);
    SettingsRadioButtons* group = panel->addRadioButton(
        "Size", {{"S", "settings_point.png"}, {"M", "settings_point.png"}}, 300, "Size", 0);
    panel->updateFrame();
    // Initial states reach a call-back registered before the content.
    std::vector<Report> expected = {{box, true}, {first, true}, {group->getButtons()[0], false}};
    // The second picture starts off and sends nothing. Item 0 of the group is the one chosen and
    // still arrives with false: for a group the flag follows the index, false for item 0 and true
    // for item 1.
    EXPECT_EQ(reports, expected);
    reports.clear();

    // Initial states arrived without a scene, but taps need the panel to be in one.
    scene->addChild(panel);
    tapOn(box);
    // The check box is already off from the first tap and is reported off once more, after the
    // picture itself. The other picture goes off without a report.
    tapOn(second);
    tapOn(group->getButtons()[1]);
    // Choices inside the group bring no further report from the check box, unlike those of the
    // pictures.
    tapOn(group->getButtons()[0]);
    // A chosen picture turns every button beside it off, the check box included.
    expected = {{box, false},
                {second, true},
                {box, false},
                {group->getButtons()[1], true},
                {group->getButtons()[0], false}};
    EXPECT_EQ(reports, expected);
    // With no report for it, the picture's own state is the one sign that it went off.
    EXPECT_FALSE(first->getOn());
}

TEST_F(SettingsViewTest, InitialStatesAreNotForwardedToACallBackRegisteredAfterTheContent) {
    auto panel = SettingsView::create("");
    // The initial state finds no call-back yet and is not kept for one that comes later, so moving
    // record() up would change the result.
    panel->addCheckBoxButton("Sounds", 300, 1, true);
    panel->updateFrame();
    record(panel.get());
    EXPECT_TRUE(reports.empty());
}

TEST_F(SettingsViewTest, SetColorTintsTheEdgesButNotTheArrow) {
    auto panel = SettingsView::create(SettingsView::ArrowTop, SettingsView::ArrowStart, "");
    const engine::Color3B chalk{255, 110, 110};
    // The colour is set before the frame is laid out and still has to reach the four edges.
    panel->setColor(chalk);
    panel->setContentSize({100, 100});
    panel->updateFrame();
    // The casts give the list one element type, which a braced list in a range-based for needs.
    for (Node* edge :
         {static_cast<Node*>(panel->getTopEdge()), static_cast<Node*>(panel->getRightEdge()),
          static_cast<Node*>(panel->getBottomEdge()), static_cast<Node*>(panel->getLeftEdge())}) {
        EXPECT_EQ(edge->getColor(), chalk);
    }
    // White is the untinted state, in which the arrow's picture keeps its own colours.
    EXPECT_EQ(panel->getArrow()->getColor(), engine::Color3B::white());
    EXPECT_EQ(panel->getColor(), chalk);
}

} // namespace
