/*
 * Puts a parental question on a scene, touches its keys or the space beside them, and checks what
 * the gate reports, shows and does afterwards. Many tests get their gate from show(), whose
 * callback appends to answers, and then drive it with taps and a clock they advance themselves.
 * Time matters: a touch is reported at once, but the gate leaves its parent only after a fade, so
 * tests let time pass before expecting getParent() to be null.
 */
#include "ui/ParentView.h"

#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "support/LogCapture.h"
#include "support/settings_ui/SettingsUiFixture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Ptr;

namespace {

class ParentViewTest : public test::SettingsUiFixture {
protected:
    // A dismissal arrives as {false, false}, a wrong key as {true, false} and the right one as
    // {true, true}.
    struct Answer {
        bool answered, correct;
        bool operator==(const Answer&) const = default;
    };

    // A gate on the screen, centred as callers place it, recording its answers.
    Ptr<ParentView> show(std::optional<unsigned> root = std::nullopt, bool record = true) {
        auto gate = root ? ParentView::create(1024, 768, *root) : ParentView::create(1024, 768);
        EXPECT_TRUE(gate);
        gate->setAnchorPoint({0.5f, 0.5f});
        gate->setPosition(512, 384);
        if (record) {
            // The lambda captures the raw pointer, so the callback stored in the gate holds no Ptr
            // back to that gate.
            gate->setOnAnswered(
                [this, g = gate.get()](ParentView* from, bool answered, bool correct) {
                    EXPECT_EQ(from, g);
                    answers.push_back({answered, correct});
                });
        }
        scene->addChild(gate, 999);
        frames(1);
        return gate;
    }

    // googletest builds a new fixture for each test, so this starts empty; a test comparing it
    // gate by gate clears it in between.
    std::vector<Answer> answers;
};

TEST_F(ParentViewTest, OnlyTheKeyOfTheNumberWhoseSquareIsShownIsRight) {
    for (unsigned root = 3; root <= 9; ++root) {
        auto probe = show(root, false);
        EXPECT_EQ(probe->getQuestionLabel()->getString(),
                  "Press the number whose square is " + std::to_string(root * root));
        for (int digit = 0; digit <= 9; ++digit) {
            EXPECT_EQ(probe->getKey(digit)->getTag(), digit == static_cast<int>(root)
                                                          ? ParentView::TAG_RIGHT
                                                          : ParentView::TAG_WRONG)
                << root << " " << digit;
        }
        probe->removeFromParent();

        // The first answer sends the gate off, so each digit needs a new one. For root 3, key 3
        // must give {true, true} and key 4 {true, false}.
        for (int digit = 0; digit <= 9; ++digit) {
            answers.clear();
            auto gate = show(root);
            tapOn(gate->getKey(digit));
            bool right = digit == static_cast<int>(root);
            EXPECT_EQ(answers, (std::vector<Answer>{{true, right}})) << root << " " << digit;
            EXPECT_TRUE(gate->isExiting());
            gate->removeFromParent();
        }
    }
}

TEST_F(ParentViewTest, ATouchBesideTheKeypadDismissesTheGateWithoutAnAnswer) {
    auto gate = show(7);
    tap({10, 10});
    EXPECT_EQ(answers, (std::vector<Answer>{{false, false}}));
    seconds(0.3);
    EXPECT_EQ(gate->getParent(), nullptr);
}

TEST_F(ParentViewTest, OnlyAWrongKeyIsToldToTheGrownUp) {
    // The arguments are evaluated before strings() is entered, so text() still reads the earlier
    // wording of the warning.
    strings({{"parent_label", "%d"}, {"parent_wrong_answer", text("parent_wrong_answer")}});
    auto host = std::make_shared<host::RecordingHost>();
    host::HostActivity::setBackend(host);
    const struct {
        const char* touch;
        int digit; // -1: beside the keypad
        bool toasted;
    } cases[] = {{"wrong key", 2, true}, {"right key", 6, false}, {"beside", -1, false}};
    for (const auto& c : cases) {
        host->clear();
        auto gate = show(6);
        if (c.digit < 0) {
            tap({10, 10});
        } else {
            tapOn(gate->getKey(c.digit));
        }
        // A second touch on a wrong key while the gate fades says nothing more.
        tapOn(gate->getKey(1));
        // Key 1 is wrong for 6, so a fading gate that still listened would count 2 toasts after
        // the wrong key and 1 in the other two cases.
        ASSERT_EQ(host->count("fromCPPToast"), c.toasted ? 1u : 0u) << c.touch;
        if (c.toasted) {
            EXPECT_EQ(std::get<std::string>(host->calls().at(0).args.at(0)),
                      text("parent_wrong_answer"));
        }
        gate->removeFromParent();
    }
    host::HostActivity::setBackend(nullptr);
}

TEST_F(ParentViewTest, ASecondTouchWhileTheGateFadesOutReportsNothing) {
    auto gate = show(7);
    tapOn(gate->getKey(7));
    frames(5);
    // Five frames must fall inside the fade: were the gate already gone, the touches below would
    // prove nothing.
    ASSERT_NE(gate->getParent(), nullptr);
    tapOn(gate->getKey(7));
    tap({10, 10});
    EXPECT_EQ(answers.size(), 1u);
    seconds(0.3);
    EXPECT_EQ(gate->getParent(), nullptr);
}

TEST_F(ParentViewTest, WithoutACallBackATouchSimplyClosesTheGate) {
    auto gate = show(4, false);
    tapOn(gate->getKey(4));
    seconds(0.3);
    EXPECT_EQ(gate->getParent(), nullptr);
}

TEST_F(ParentViewTest, TheVeilFadesInAndTheKeypadIsCentredInRowsOfThree) {
    auto gate = show(5);
    // show() has run a single frame, so the fade has barely begun.
    EXPECT_LT(gate->getOpacity(), ParentView::VEIL_OPACITY);
    seconds(0.3);
    EXPECT_EQ(gate->getOpacity(), ParentView::VEIL_OPACITY);
    EXPECT_EQ(gate->getBoundingBox(), engine::Rect(0, 0, 1024, 768));

    // 7 8 9 over 4 5 6 over 1 2 3 over 0, ten apart, the 0 under the 2.
    auto at = [&](int digit) { return centreOf(gate->getKey(digit)); };
    // Centres of neighbouring keys lie one key edge plus the gap apart. World y grows upwards, so
    // the upper row is the minuend.
    EXPECT_FLOAT_EQ(at(8).x - at(7).x, KEY + 10);
    EXPECT_FLOAT_EQ(at(7).y - at(4).y, KEY + 10);
    EXPECT_FLOAT_EQ(at(1).y - at(0).y, KEY + 10);
    EXPECT_FLOAT_EQ(at(0).x, at(2).x);
    EXPECT_FLOAT_EQ(at(5).x, 512);
    // The question stands 20 above the keypad, the whole block centred on the screen.
    engine::Rect question = gate->getQuestionLabel()->getBoundingBox();
    // The block runs from the question's top edge to the lower edge of key 0, half a key below its
    // centre; its middle must be 768 / 2 = 384.
    float top = gate->getQuestionLabel()->convertToWorldSpace({0, question.size.height}).y;
    float bottom = at(0).y - KEY / 2;
    EXPECT_NEAR((top + bottom) / 2, 384, 1e-3);
    float questionBottom = gate->getQuestionLabel()->convertToWorldSpace({0, 0}).y;
    EXPECT_NEAR(questionBottom - (at(7).y + KEY / 2), 20, 1e-3);
}

TEST_F(ParentViewTest, OnALowScreenTheQuestionAndKeypadAreShrunkToFit) {
    auto gate = ParentView::create(1024, 300, 5);
    ASSERT_TRUE(gate);
    engine::Node* content = gate->getQuestionLabel()->getParent();
    EXPECT_LT(content->getScale(), 1.0f);
    // A margin of 10 above and below leaves 280 of the 300 points. The box is in the gate's own
    // coordinates, so the gate need not be placed yet.
    EXPECT_NEAR(content->getBoundingBox().size.height, 300 - 2 * 10, 1e-3);
    EXPECT_NEAR(content->getBoundingBox().midY(), 150, 1e-3);
    // The keys still answer where they are drawn.
    gate->setAnchorPoint({0.5f, 0.5f});
    gate->setPosition(512, 150);
    gate->setOnAnswered([this](ParentView*, bool answered, bool correct) {
        answers.push_back({answered, correct});
    });
    scene->addChild(gate);
    tapOn(gate->getKey(5));
    EXPECT_EQ(answers, (std::vector<Answer>{{true, true}}));
}

TEST_F(ParentViewTest, EveryNumberFromThreeToNineIsDrawnAboutAsOften) {
    std::map<unsigned, int> counts;
    const int draws = 7000;
    for (int i = 0; i < draws; ++i) {
        ++counts[ParentView::rand_interval(3, 9)];
    }
    // Seven distinct values, each within 3 to 9, mean that every number was drawn.
    ASSERT_EQ(counts.size(), 7u);
    for (const auto& [value, count] : counts) {
        EXPECT_GE(value, 3u);
        EXPECT_LE(value, 9u);
        // Seven standard deviations either side of 1000.
        EXPECT_GT(count, 800) << value;
        EXPECT_LT(count, 1200) << value;
    }
    // Without a root the gate draws its own number, which must keep to the same range.
    for (int i = 0; i < 50; ++i) {
        auto gate = ParentView::create(1024, 768);
        ASSERT_TRUE(gate);
        EXPECT_GE(gate->getRoot(), 3u);
        EXPECT_LE(gate->getRoot(), 9u);
    }
}

TEST_F(ParentViewTest, ANumberNoSingleKeyCanAnswerIsRefused) {
    test::LogCapture log;
    // 2 lies just below the smallest accepted root and 10 just above the largest; a refusal is an
    // empty Ptr.
    for (unsigned root : {0u, 2u, 10u}) {
        EXPECT_FALSE(ParentView::create(1024, 768, root)) << root;
    }
    EXPECT_TRUE(log.contains("ParentView: 10 is no answer a single key can give"));
}

TEST_F(ParentViewTest, AQuestionWithoutItsPlaceholderStillShowsTheSquare) {
    // With no %d to replace, the square goes after the text and a space: 6 * 6 gives "Which key?
    // 36".
    strings({{"parent_label", "Which key?"}});
    test::LogCapture log;
    auto gate = ParentView::create(1024, 768, 6);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->getQuestionLabel()->getString(), "Which key? 36");
    EXPECT_TRUE(log.contains("the question has no %d"));
}

} // namespace
