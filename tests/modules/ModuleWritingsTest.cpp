// The writing module: the models of each kind on the ruling, the arrows stepping and
// wrapping, kind changes, the word pool showing every word once before any repeat, and
// a model shown again after a restart.
#include "modules/ModuleWritings.h"

#include "ModuleFixture.h"
#include "engine/ui/Button.h"
#include "modules/GlyphMetrics.h"
#include "modules/WordLists.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <set>

using engine::Node;
using engine::Ptr;
using engine::Vec2;
using Kind = MenuModules::ModuleType;

namespace {

// The tests judge the module by its node tree: children that are not buttons are the models, their
// picture files name the letter or digit, and glyph tags spell the word. Steps go through real
// touches on the arrows, and clears counts how often the module asked for the board to be wiped.
class WritingModule : public test::ModuleFixture {
protected:
    // A failed ASSERT here leaves only this helper, not the calling test. The language must be set
    // before the call, and a test that opens a second module cancels the first one beforehand.
    void open(Kind kind) {
        module = ModuleWritings::create(WIDTH, HEIGHT, kind);
        ASSERT_TRUE(module);
        module->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f);
        scene->addChild(module, 2);
        // Attached after create(), so nothing that happens while the module is built is counted.
        // The counter is not reset here: a test that opens twice sets it to 0 itself.
        module->setOnNeedToClear([this] { ++clears; });
    }
    void TearDown() override {
        // Fixture members are destroyed only after TearDown, so the module's reference is dropped
        // by hand before the base class takes its part down.
        module = nullptr;
        ModuleFixture::TearDown();
    }
    // The children that are not arrows, in order.
    std::vector<Node*> models() const {
        // The pointers are borrowed from the module's children. Fetch them again after a step or a
        // kind change, which may replace the nodes.
        std::vector<Node*> out;
        for (const auto& c : module->getChildren()) {
            if (!dynamic_cast<engine::Button*>(c.get())) {
                out.push_back(c.get());
            }
        }
        return out;
    }
    std::vector<std::string> images() const {
        std::vector<std::string> out;
        for (Node* m : models()) {
            out.push_back(imageOf(m));
        }
        return out;
    }
    // The word shown, read back from its glyph tags.
    std::string word() const {
        // The first glyph's picture is a capital but its tag is still the lowercase letter, so the
        // text compares directly with an entry of the word list. With no model shown, at(0) throws
        // and the test fails.
        std::string text;
        for (const auto& glyph : models().at(0)->getChildren()) {
            text += static_cast<char>(glyph->getTag());
        }
        return text;
    }
    // A whole tap at the arrow's centre, press and lift, because a press alone does not step.
    void next() { tap(module->getNextButton()); }
    void previous() { tap(module->getPrevButton()); }

    Ptr<ModuleWritings> module;
    int clears = 0;
};

TEST_F(WritingModule, CapitalsShowTheJoinedAboveThePrintLetterAndStepBothWays) {
    open(Kind::WritingCapitals);
    EXPECT_EQ(module->getCount(), 26);
    EXPECT_EQ(images(), (std::vector<std::string>{"modules_character_capital_cursive_a_us.png",
                                                  "modules_character_capital_script_a.png"}));
    std::vector<Node*> m = models();
    // Heights are written for a screen 768 points high and scaled by 600/768 = 0.78125, so 384
    // becomes 300 here. The x of 85 is not scaled.
    EXPECT_EQ(m[0]->getPosition(), Vec2(85, 384 * SCALE));
    EXPECT_FLOAT_EQ(m[0]->getBoundingBox().size.height, 265 * SCALE);
    EXPECT_EQ(m[1]->getPosition(), Vec2(85, 254 * SCALE));
    EXPECT_FLOAT_EQ(m[1]->getBoundingBox().size.height, 138 * SCALE);
    EXPECT_EQ(clears, 0);

    // Going back from index 0 wraps to 25, the z; the next two steps lead to 0 and then 1, the b.
    // Each of the three steps asks for one wipe, the wrapping ones included.
    previous();
    EXPECT_EQ(module->getIndex(), 25);
    EXPECT_EQ(images().at(1), "modules_character_capital_script_z.png");
    next();
    next();
    EXPECT_EQ(images().at(0), "modules_character_capital_cursive_b_us.png");
    EXPECT_EQ(clears, 3);
}

TEST_F(WritingModule, LowercaseOnAFrenchDeviceUsesTheFrenchJoinedLetters) {
    // Set before opening, since the module picks its pictures for the device language. Only the
    // joined letter's file carries a language ending; the print letter's file is the same for both
    // languages.
    useLanguage("fr");
    open(Kind::WritingLowercase);
    EXPECT_EQ(images(), (std::vector<std::string>{"modules_character_lowercase_cursive_a_fr.png",
                                                  "modules_character_lowercase_script_a.png"}));
    // The lowercase print letter stands slightly lower than the capital one: 251 against 254
    // before scaling, about 196.1 against 198.4 points after it.
    EXPECT_EQ(models()[1]->getPosition(), Vec2(85, 251 * SCALE));
}

TEST_F(WritingModule, DigitsWrapAroundInBothDirections) {
    open(Kind::WritingNumbers);
    EXPECT_EQ(module->getCount(), 10);
    // A digit has a single model, where a letter has a joined and a print one.
    ASSERT_EQ(models().size(), 1u);
    EXPECT_EQ(models()[0]->getPosition(), Vec2(85, 492 * SCALE));
    EXPECT_FLOAT_EQ(models()[0]->getBoundingBox().size.height, 105 * SCALE);
    previous();
    EXPECT_EQ(images(), (std::vector<std::string>{"modules_character_number_9_us.png"}));
    next();
    EXPECT_EQ(images(), (std::vector<std::string>{"modules_character_number_0_us.png"}));
    // Nine steps from 0 reach 9 without wrapping; the tenth wraps back to 0.
    for (int i = 0; i < 9; ++i) {
        next();
    }
    EXPECT_EQ(module->getIndex(), 9);
    next();
    EXPECT_EQ(module->getIndex(), 0);
}

TEST_F(WritingModule, TheArrowsStandAtTheBottomRightAndActWhenLifted) {
    open(Kind::WritingNumbers);
    engine::Button* nextArrow = module->getNextButton();
    engine::Button* prevArrow = module->getPrevButton();
    float arrow = nextArrow->getContentSize().width;
    EXPECT_EQ(nextArrow->getAnchorPoint(), Vec2(0.5f, 0));
    // The anchor is the middle of the bottom edge, so half a width is taken off to leave a margin
    // of 100 points on the right. With an arrow 64 wide, the next arrow stands at 1024 - 100 - 32
    // = 892 and the previous one at 1024 - 100 - 128 = 796, which leaves half an arrow between
    // them.
    EXPECT_EQ(nextArrow->getPosition(), Vec2(WIDTH - 100 - arrow / 2, 100));
    EXPECT_EQ(prevArrow->getPosition(), Vec2(WIDTH - 100 - 2 * arrow, 100));
    EXPECT_TRUE(prevArrow->isFlippedX());
    EXPECT_FALSE(nextArrow->isFlippedX());
    // Both arrows share one picture, and the previous one is mirrored instead of having its own.
    EXPECT_EQ(prevArrow->getNormalImage(), "module_button_next.png");

    // The index must not move until the finger is lifted on the arrow.
    press(nextArrow);
    EXPECT_EQ(module->getIndex(), 0);
    release(nextArrow);
    EXPECT_EQ(module->getIndex(), 1);
    // Lifted away from the arrow: no step.
    press(nextArrow);
    // Sent straight to the dispatcher because release() can only lift at a node's centre. The
    // point (10, 10) is in the opposite corner from the arrows.
    runner().getEventDispatcher().touchEnded(0, {10, 10});
    EXPECT_EQ(module->getIndex(), 1);
}

TEST_F(WritingModule, AKindChangeRestartsAtTheFirstModelAndKeepsTheArrows) {
    open(Kind::WritingCapitals);
    // Twelve steps from a, index 0, end at m, index 12, so the return to index 0 below can be
    // seen.
    for (int i = 0; i < 12; ++i) {
        next();
    }
    EXPECT_EQ(images().at(0), "modules_character_capital_cursive_m_us.png");
    // Kept to compare the pointer after the kind change: the same node must still be there, not
    // merely an equal one.
    Node* arrow = module->getNextButton();
    module->setType(Kind::WritingLowercase);
    EXPECT_EQ(module->getIndex(), 0);
    EXPECT_EQ(images().at(0), "modules_character_lowercase_cursive_a_us.png");
    EXPECT_EQ(module->getNextButton(), arrow);
    // Two arrows and two letter models make four; digits have one model and make three. A model
    // left over from the former kind would raise the count.
    EXPECT_EQ(module->getChildrenCount(), 4u);
    module->setType(Kind::WritingNumbers);
    EXPECT_EQ(module->getChildrenCount(), 3u);
    EXPECT_EQ(module->getType(), Kind::WritingNumbers);
}

TEST_F(WritingModule, AMathKindCancelsTheModule) {
    open(Kind::WritingWords);
    EXPECT_FALSE(module->isValidType(Kind::MathAddition));
    EXPECT_TRUE(module->isValidType(Kind::WritingCapitals));
    // A kind the module cannot show empties it and takes it out of the scene. The fixture's own
    // reference keeps the object alive, so its state can still be read afterwards.
    module->setType(Kind::MathAddition);
    EXPECT_EQ(module->getType(), Kind::None);
    EXPECT_EQ(module->getParent(), nullptr);
    EXPECT_EQ(module->getChildrenCount(), 0u);
    // At creation the same refusal gives a null pointer, so callers must check the result of
    // create().
    EXPECT_FALSE(ModuleWritings::create(WIDTH, HEIGHT, Kind::MathDivision));
    EXPECT_FALSE(ModuleWritings::create(WIDTH, HEIGHT, Kind::None));
}

TEST_F(WritingModule, WordsComeFromTheDevicesListAsCapitalisedJoinedWordsOnTheLine) {
    open(Kind::WritingWords);
    EXPECT_EQ(module->getWords(), WordLists::english());
    EXPECT_EQ(module->getCount(), 58);
    ASSERT_EQ(models().size(), 1u);
    Node* shown = models()[0];
    EXPECT_EQ(shown->getPosition(), Vec2(85, 384 * SCALE));
    // Only the first letter of a word uses a capital picture, and the letters after it are
    // lowercase.
    EXPECT_NE(imageOf(shown->getChildren().at(0)).find("capital_cursive"), std::string::npos);
    EXPECT_NE(imageOf(shown->getChildren().back()).find("lowercase_cursive"), std::string::npos);

    // The old module leaves the scene first, and the language changes before the new one opens, so
    // that the list is chosen for French.
    module->cancel();
    useLanguage("fr");
    open(Kind::WritingWords);
    EXPECT_EQ(module->getWords(), WordLists::french());
    EXPECT_EQ(module->getCount(), 57);
}

TEST_F(WritingModule, EveryEnglishWordShowsOnceBeforeAnyRepeats) {
    open(Kind::WritingWords);
    // Opening has already drawn one of the 58 words, so 57 steps must bring the rest. A multiset
    // keeps a repeated word as a second entry, which makes the comparison below fail on a repeat
    // as well as on a missing word.
    std::multiset<std::string> shown{word()};
    for (int i = 0; i < 57; ++i) {
        // Odd passes go forward and even ones back: for words, both arrows draw a new one from the
        // pool, and the previous arrow does not return to the word before.
        i % 2 ? next() : previous();
        shown.insert(word());
    }
    const auto& list = WordLists::english();
    EXPECT_EQ(shown, std::multiset<std::string>(list.begin(), list.end()));
    EXPECT_EQ(module->getPool().remaining(), 0u);
    EXPECT_EQ(clears, 57);

    // The pool is empty, so this step refills it with all 58 words and draws one, leaving 57.
    next();
    EXPECT_EQ(module->getPool().remaining(), 57u);
    EXPECT_EQ(shown.count(word()), 1u);
}

TEST_F(WritingModule, AKindChangeKeepsTheWordPool) {
    open(Kind::WritingWords);
    // Opening takes one of the 58 words and these two steps take two more, leaving 55.
    next();
    next();
    EXPECT_EQ(module->getPool().remaining(), 55u);
    module->setType(Kind::WritingCapitals);
    EXPECT_EQ(module->getPool().remaining(), 55u);
    // Showing letters drew nothing from the pool. Coming back to words draws a new one and leaves
    // 54, so the pool goes on where it was and is not refilled.
    module->setType(Kind::WritingWords);
    EXPECT_EQ(module->getPool().remaining(), 54u);
}

TEST_F(WritingModule, OnANarrowBoardEveryWordFitsBetweenTheRailsMovedLeftThenShrunkOntoItsLine) {
    constexpr float narrow = 300;
    // The height at which the ruling's line crosses a joined letter; it must stay put when a word
    // is shrunk.
    float baseline = GlyphMetrics::lineY('a', true) * SCALE;
    // Without a frame, and with rails 40 points thick at either side.
    for (float wood : {0.0f, 40.0f}) {
        SCOPED_TRACE(testing::Message() << "rails " << wood);
        // Built without open(), which always uses the full width of 1024.
        module = ModuleWritings::create(static_cast<int>(narrow), HEIGHT, Kind::WritingWords);
        ASSERT_TRUE(module);
        scene->addChild(module, 2);
        ModuleRoom room;
        room.top = HEIGHT;
        room.sideWood = wood;
        module->fitInto(room);
        int shrunk = 0;
        // One pass for each word of the list: reset() at the end of a pass brings the next word
        // from the pool, so the longest ones are met too.
        for (size_t i = 0; i < WordLists::english().size(); ++i) {
            Node* shown = models().at(0);
            engine::Rect box = shown->getBoundingBox();
            // Rails of 40 leave the word the span from 40 to 260; without rails it has the full
            // 300.
            EXPECT_GE(box.minX(), wood) << word();
            EXPECT_LE(box.maxX(), narrow - wood) << word();
            // A word starts where the models do unless it has to move left to fit, and
            // moves as far as the rail before it is shrunk.
            EXPECT_LE(box.minX(), GlyphMetrics::LINE_X) << word();
            if (shown->getScaleX() < 1) {
                ++shrunk;
                // A shrunk word must already have been moved to within 20 points of the rail,
                // below 60 with rails of 40.
                EXPECT_LT(box.minX(), wood + 20) << word();
                // Shrunk about the ruling's line: the line crosses the word where it did.
                EXPECT_LT(box.minY(), baseline) << word();
                EXPECT_GT(box.maxY(), baseline) << word();
            }
            module->reset();
        }
        // Without this, the checks on shrunk words could pass by never having run.
        EXPECT_GT(shrunk, 0) << "the longest words do not fit 300 points";
        module->cancel();
    }
}

TEST_F(WritingModule, AResizeShowsTheSameModelWithoutWipingTheBoard) {
    open(Kind::WritingWords);
    std::string shown = word();
    // Compared with the count before the resize, because only a further wipe matters here.
    int before = clears;
    module->resize({800, HEIGHT});
    EXPECT_EQ(word(), shown);
    EXPECT_EQ(clears, before);
    EXPECT_EQ(module->getContentSize(), engine::Size(800, HEIGHT));
    // For the width of 1024 the arrow ended near x = 924, so it must have been placed anew to lie
    // within 800.
    EXPECT_LT(module->getNextButton()->getBoundingBox().maxX(), 800);
}

// Builds a record as if it had been kept earlier. Nothing is checked, so the tests can ask for an
// index or a word that does not exist.
ModuleExercise model(Kind type, int index, const std::string& word = "") {
    ModuleExercise e;
    e.type = type;
    e.index = index;
    e.word = word;
    return e;
}

TEST_F(WritingModule, ALetterOrDigitKeptFromAnotherRunShowsAgainWithoutWiping) {
    struct Case {
        Kind type;
        int steps;
        std::vector<std::string> images;
    } cases[] = {
        {Kind::WritingCapitals,
         12,
         {"modules_character_capital_cursive_m_us.png", "modules_character_capital_script_m.png"}},
        {Kind::WritingLowercase,
         -1,
         {"modules_character_lowercase_cursive_z_us.png",
          "modules_character_lowercase_script_z.png"}},
        {Kind::WritingNumbers, 7, {"modules_character_number_7_us.png"}},
    };
    for (const Case& c : cases) {
        open(c.type);
        // The sign gives the direction: 12 steps forward reach m, and one step back from a wraps
        // to z.
        for (int i = 0; i < std::abs(c.steps); ++i) {
            c.steps > 0 ? next() : previous();
        }
        // Only this record passes from the cancelled module to the next one, as it would across a
        // restart.
        ModuleExercise kept = module->getShownExercise();
        EXPECT_EQ(kept.type, c.type);
        module->cancel();

        open(c.type);
        // The steps taken in the first module were counted too, so the count starts again for
        // showExercise alone.
        clears = 0;
        EXPECT_TRUE(module->showExercise(kept)) << c.images[0];
        EXPECT_EQ(module->getShownExercise(), kept);
        EXPECT_EQ(images(), c.images);
        EXPECT_EQ(clears, 0) << "the drawing goes with the model";
        EXPECT_EQ(module->getChildrenCount(), c.images.size() + 2) << "the arrows stay";
        next();
        // Stepping goes on from the restored index and still wraps: after z, (25 + 1) % 26 = 0
        // gives a.
        EXPECT_EQ(module->getIndex(), (kept.index + 1) % module->getCount());
        module->cancel();
    }
}

TEST_F(WritingModule, AWordKeptFromAnotherRunShowsAgainAndTheRestOfTheListFollows) {
    for (const char* language : {"en", "fr"}) {
        useLanguage(language);
        open(Kind::WritingWords);
        next();
        ModuleExercise kept = module->getShownExercise();
        EXPECT_EQ(kept.word, word()) << language;
        module->cancel();

        open(Kind::WritingWords);
        clears = 0;
        EXPECT_TRUE(module->showExercise(kept)) << language;
        EXPECT_EQ(word(), kept.word) << language;
        EXPECT_EQ(module->getShownExercise(), kept) << language;
        EXPECT_EQ(clears, 0) << language;
        // The word drawn at opening was never seen: it is still to come, the kept one is not.
        std::set<std::string> rest;
        // One step fewer than the list is long, 57 in English and 56 in French. These draws can
        // equal the list without the kept word only if none of them repeats.
        for (int i = 1; i < module->getCount(); ++i) {
            next();
            rest.insert(word());
        }
        std::set<std::string> expected(module->getWords().begin(), module->getWords().end());
        expected.erase(kept.word);
        EXPECT_EQ(rest, expected) << language;
        module->cancel();
    }
}

TEST_F(WritingModule, AModelThatIsNotThereGivesWayToTheFirstOrANewWord) {
    struct Case {
        const char* what;
        Kind opened;
        ModuleExercise kept;
    } cases[] = {
        {"a letter before a", Kind::WritingCapitals, model(Kind::WritingCapitals, -1)},
        {"a letter after z", Kind::WritingLowercase, model(Kind::WritingLowercase, 26)},
        {"a digit after 9", Kind::WritingNumbers, model(Kind::WritingNumbers, 10)},
        {"another kind's model", Kind::WritingNumbers, model(Kind::WritingCapitals, 3)},
        {"a word of the other language", Kind::WritingWords,
         model(Kind::WritingWords, 0, "grenouille")},
        {"no word", Kind::WritingWords, model(Kind::WritingWords, 0)},
        {"a word out of letters without glyphs", Kind::WritingWords,
         model(Kind::WritingWords, 0, "Cat 2")},
    };
    for (const Case& c : cases) {
        open(c.opened);
        // Moves off the first model, so that index 0 at the end proves a return to it and not that
        // nothing happened.
        if (c.opened != Kind::WritingWords) {
            next();
        }
        clears = 0;
        test::LogCapture log;
        EXPECT_FALSE(module->showExercise(c.kept)) << c.what;
        EXPECT_TRUE(log.contains("not shown; a new one instead")) << c.what;
        EXPECT_EQ(clears, 0) << c.what;
        ModuleExercise shown = module->getShownExercise();
        EXPECT_EQ(shown.type, c.opened) << c.what;
        if (c.opened == Kind::WritingWords) {
            const auto& list = module->getWords();
            EXPECT_NE(std::find(list.begin(), list.end(), word()), list.end()) << c.what;
            // Exactly one word is out of the pool, as after a plain opening, so a refused record
            // uses up no extra word.
            EXPECT_EQ(module->getPool().remaining(), list.size() - 1) << c.what;
        } else {
            EXPECT_EQ(shown.index, 0) << c.what;
            EXPECT_EQ(models().size(), c.opened == Kind::WritingNumbers ? 1u : 2u) << c.what;
        }
        module->cancel();
    }
}

TEST(WordLists, HoldOnlyLettersThatHaveGlyphsAndNoDuplicates) {
    // Other tests here count their steps by these sizes, so adding or removing a word means
    // changing them as well.
    EXPECT_EQ(WordLists::french().size(), 57u);
    EXPECT_EQ(WordLists::english().size(), 58u);
    for (const auto* list : {&WordLists::french(), &WordLists::english()}) {
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size());
        for (const std::string& w : *list) {
            EXPECT_FALSE(w.empty());
            for (char c : w) {
                // Letters outside this range, accented ones included, have no glyph picture.
                EXPECT_TRUE(c >= 'a' && c <= 'z') << w;
            }
        }
    }
    EXPECT_EQ(WordLists::french().front(), "ananas");
    EXPECT_EQ(WordLists::french().back(), "zoo");
    EXPECT_EQ(WordLists::english().front(), "alligator");
    // Pins the order inside the list as well as its ends; the index counts from 0, so this is the
    // 38th word.
    EXPECT_EQ(WordLists::english()[37], "pineapple");
}

} // namespace
