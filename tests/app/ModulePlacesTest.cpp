// Where the learning modules lay their content at every screen shape and frame, in both
// languages: every model and word of the writing module, the widest exercise of each
// operation and the multiplication table stand between the frame's side rails (the frame
// is drawn over the module), apart from one another and big enough to copy; a letter or
// digit is traced clear of the arrows; the handwriting ruling's margin shows between the
// left rail and the models.
#include "BoardFixture.h"
#include "BoardPlaces.h"
#include "app/BoardFrame.h"
#include "engine/platform/Device.h"
#include "modules/CalculationOperands.h"
#include "modules/ModuleMath.h"
#include "modules/ModuleWritings.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::Size;
using Kind = MenuModules::ModuleType;

namespace {

constexpr float SLACK = test::PLACE_SLACK;
// A word shrunk for a narrow board keeps at least this much of its size, and a control
// at least half.
constexpr float MIN_WORD_SCALE = 0.4f;
constexpr float MIN_CONTROL_SCALE = 0.5f;

const int FRAMES[] = {Settings::FRAME_NONE, Settings::FRAME_SMALL, Settings::FRAME_LARGE};

const Size SCREENS[] = {{1024, 768},  {2048, 1536}, {1280, 800},  {1920, 1080}, {2400, 1080},
                        {2560, 1080}, {480, 320},   {1024, 1024}, {768, 1024},  {1536, 2048},
                        {800, 1280},  {720, 1280},  {1080, 1920}, {1080, 2400}};

struct Piece {
    std::string what;
    Rect box;
    float scale;
};

std::string describe(const Piece& p) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (%.1f, %.1f, %.1f x %.1f) at %.2f", p.what.c_str(),
                  p.box.minX(), p.box.minY(), p.box.size.width, p.box.size.height, p.scale);
    return text;
}

class ModulePlaces {
public:
    // With undo on, the action bar at its widest; a frame is chosen with useFrame.
    explicit ModulePlaces(Size screen) : harness_(test::boardOptions(screen)) {
        board_ = test::boardOf(harness_);
        Settings::setUndoRedoEnabled(true);
        visible_ = harness_.runner().getVisibleSize();
    }

    TabrioLayer& board() { return *board_; }

    // As the settings page changes it.
    void useFrame(int frameType) {
        frame_ = &boardFrameFor(frameType);
        Settings::setFrameType(frameType);
        board_->updateFromSettings();
    }

    // Closes the module, so that the next one opened reads the language's words and texts.
    void useLanguage(const std::string& code) {
        board_->menuModulesSelected(Kind::None);
        engine::Device::setLanguageOverride(code);
        LanguageManager::destroyInstance();
    }

    Piece piece(const std::string& what, const Node* node) const {
        Rect box = test::boxOnBoard(*node, *board_);
        float own = node->getContentSize().width;
        return {what, box, own > 0 ? box.size.width / own : 1};
    }

    // On the screen, between the rails and off each other; the first `together` pieces
    // make one model and may overlap.
    void expectBetweenTheRailsAndApart(const std::vector<Piece>& pieces,
                                       size_t together = 0) const {
        float wood = frame_->tools.sideWood;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            EXPECT_GE(p.box.minX(), wood - SLACK) << describe(p);
            EXPECT_LE(p.box.maxX(), visible_.width - wood + SLACK) << describe(p);
            EXPECT_GE(p.box.minY(), -SLACK) << describe(p);
            EXPECT_LE(p.box.maxY(), visible_.height + SLACK) << describe(p);
            for (size_t j = std::max(i + 1, together); j < pieces.size(); ++j) {
                EXPECT_FALSE(test::overlap(p.box, pieces[j].box))
                    << describe(p) << " overlaps " << describe(pieces[j]);
            }
        }
    }

    // Every model of the open writing kind in turn, with the arrows.
    void expectEveryModelFits(ModuleWritings& writing) {
        for (int shownModels = 0; shownModels < writing.getCount(); ++shownModels) {
            // The joined and the print letter, or the word, then the arrows.
            std::vector<Piece> pieces;
            for (const auto& child : writing.getChildren()) {
                if (!dynamic_cast<engine::Button*>(child.get())) {
                    pieces.push_back(piece("model " + modelName(writing, *child), child.get()));
                }
            }
            if (writing.getType() == Kind::WritingWords) {
                // Its glyphs are sized to the screen: the node's own scale is the shrinking.
                EXPECT_GE(writing.getChildren().back()->getScaleX(), MIN_WORD_SCALE)
                    << describe(pieces.at(0));
            }
            // The print letters' pictures hold room below their line: their boxes may
            // reach the arrows where their ink does not.
            size_t models = writing.getType() == Kind::WritingWords ? pieces.size() : 0;
            pieces.push_back(piece("next arrow", writing.getNextButton()));
            pieces.push_back(piece("previous arrow", writing.getPrevButton()));
            if (models == 0) {
                for (const Piece& model : pieces) {
                    expectBetweenTheRailsAndApart({model});
                }
                pieces = tracedInk(writing);
                models = pieces.size();
                pieces.push_back(piece("next arrow", writing.getNextButton()));
                pieces.push_back(piece("previous arrow", writing.getPrevButton()));
            }
            expectBetweenTheRailsAndApart(pieces, models);
            writing.nextTouched(nullptr, engine::Widget::TouchEventType::Ended);
        }
    }

    // The widest exercise of the kind's top level with the module's controls; the table
    // too for the kinds that have one.
    void expectTheWidestExerciseFits(ModuleMath& math, Kind kind) {
        const std::pair<unsigned, unsigned> widest =
            kind == Kind::MathDivision      ? std::pair{99u, 99u}
            : kind == Kind::MathSubtraction ? std::pair{999u, 10u}
                                            : std::pair{999u, 999u};
        std::optional<Calculation> c =
            CalculationOperands::fromDrawn(kind, widest.first, widest.second);
        ASSERT_TRUE(c);
        ModuleExercise exercise;
        exercise.type = kind;
        exercise.difficulty = 3;
        exercise.first = c->first;
        exercise.second = c->second;
        exercise.result = c->result;
        ASSERT_TRUE(math.showExercise(exercise));

        std::vector<Piece> controls;
        for (const auto& star : math.getDifficultyPanel()->getChildren().back()->getChildren()) {
            controls.push_back(piece("star " + std::to_string(star->getTag()), star.get()));
        }
        controls.push_back(piece("difficulty", math.getDifficultyPanel()->getChildren()[0].get()));
        controls.push_back(piece("next", math.getNextButton()));
        controls.push_back(piece("solution", math.getResultButton()));
        if (test::isShown(math.getMultiTableButton())) {
            controls.push_back(piece("table button", math.getMultiTableButton()));
        }
        for (const Piece& p : controls) {
            EXPECT_GE(p.scale, MIN_CONTROL_SCALE) << describe(p);
        }
        std::vector<Piece> pieces = controls;
        Piece sum = piece("exercise", math.getExercise());
        // As wide as designed, a long exercise may reach under the stars.
        if (visible_.width < 1024) {
            pieces.push_back(sum);
        } else {
            expectBetweenTheRailsAndApart({sum});
        }
        expectBetweenTheRailsAndApart(pieces);

        if (test::isShown(math.getMultiTableButton())) {
            // It slides down from above the screen: across it is where it comes to rest.
            math.multiTableTouched(nullptr, engine::Widget::TouchEventType::Ended);
            ASSERT_NE(math.getTableOverlay(), nullptr);
            Piece table = piece("table", math.getTableOverlay());
            EXPECT_GE(table.box.minX(), frame_->tools.sideWood - SLACK) << describe(table);
            EXPECT_LE(table.box.maxX(), visible_.width - frame_->tools.sideWood + SLACK)
                << describe(table);
            math.cancelMultiTable();
        }
    }

private:
    // The chalk of each glyph of a letter or digit model, widened by how far off it the
    // widest chalk still traces it.
    std::vector<Piece> tracedInk(const ModuleWritings& writing) const {
        const float reach = Settings::chalkGetMaxStrokeWidth() / 2;
        std::vector<Piece> ink;
        for (const auto& child : writing.getChildren()) {
            auto* glyph = dynamic_cast<engine::Sprite*>(child.get());
            if (glyph && !dynamic_cast<engine::Button*>(glyph)) {
                Rect box = test::inkBoxOnBoard(*glyph, *board_);
                box = Rect(box.minX() - reach, box.minY() - reach, box.size.width + 2 * reach,
                           box.size.height + 2 * reach);
                ink.push_back({"ink of model " + modelName(writing, *glyph), box, 1});
            }
        }
        return ink;
    }

    static std::string modelName(const ModuleWritings& writing, const Node& model) {
        if (writing.getType() != Kind::WritingWords) {
            return std::to_string(writing.getIndex());
        }
        std::string text;
        for (const auto& glyph : model.getChildren()) {
            text += static_cast<char>(glyph->getTag());
        }
        return text;
    }

    test::AppHarness harness_;
    const BoardFrame* frame_ = nullptr;
    TabrioLayer* board_ = nullptr;
    Size visible_;
};

} // namespace

// One board for each shape, each frame and both languages on it in turn: building the
// board is most of what a shape costs.
template <typename Check> void onEveryShapeAndFrame(Check check) {
    for (Size screen : SCREENS) {
        ModulePlaces places(screen);
        for (int frame : FRAMES) {
            places.useFrame(frame);
            for (const char* language : {"en", "fr"}) {
                SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << ", "
                                                << language << ", frame " << frame);
                places.useLanguage(language);
                check(places);
            }
        }
    }
}

TEST(ModulePlaces, TheWidestExercisesAndTheTableStandBetweenTheRailsApartAtEveryShape) {
    onEveryShapeAndFrame([](ModulePlaces& places) {
        for (Kind kind : {Kind::MathAddition, Kind::MathSubtraction, Kind::MathMultiplication,
                          Kind::MathDivision}) {
            SCOPED_TRACE(static_cast<int>(kind));
            places.board().menuModulesSelected(kind);
            auto* math = dynamic_cast<ModuleMath*>(places.board().currentModule);
            ASSERT_NE(math, nullptr);
            places.expectTheWidestExerciseFits(*math, kind);
        }
    });
}

TEST(ModulePlaces, EveryWritingModelStandsBetweenTheRailsAndBigEnoughAtEveryShape) {
    onEveryShapeAndFrame([](ModulePlaces& places) {
        for (Kind kind : {Kind::WritingCapitals, Kind::WritingLowercase, Kind::WritingNumbers,
                          Kind::WritingWords}) {
            SCOPED_TRACE(static_cast<int>(kind));
            places.board().menuModulesSelected(kind);
            auto* writing = dynamic_cast<ModuleWritings*>(places.board().currentModule);
            ASSERT_NE(writing, nullptr);
            places.expectEveryModelFits(*writing);
        }
    });
}

TEST(ModulePlaces, AWordOnShowIsLaidAgainBetweenTheRailsWhenTheFrameChanges) {
    ModulePlaces places({1080, 2400});
    places.useFrame(Settings::FRAME_NONE);
    TabrioLayer& board = places.board();
    board.menuModulesSelected(Kind::WritingWords);
    auto* writing = dynamic_cast<ModuleWritings*>(board.currentModule);
    ASSERT_NE(writing, nullptr);
    ModuleExercise longest;
    longest.type = Kind::WritingWords;
    longest.word = "xylophone";
    ASSERT_TRUE(writing->showExercise(longest));
    float width = writing->getContentSize().width;
    for (int frame : {Settings::FRAME_LARGE, Settings::FRAME_SMALL, Settings::FRAME_NONE}) {
        Settings::setFrameType(frame);
        board.updateFromSettings();
        float wood = boardFrameFor(frame).tools.sideWood;
        Rect word = writing->getChildren().back()->getBoundingBox();
        EXPECT_GE(word.minX(), wood) << "frame " << frame;
        EXPECT_LE(word.maxX(), width - wood) << "frame " << frame;
        EXPECT_EQ(writing->getShownExercise(), longest) << "frame " << frame;
    }
}

TEST(ModulePlaces, TheHandwritingMarginShowsBetweenTheLeftRailAndTheModelsAtEveryShape) {
    // A line this close to the wood reads as the rail's own edge.
    constexpr float CLEAR_OF_THE_RAIL = 10;
    for (Size screen : SCREENS) {
        ModulePlaces places(screen);
        // Only the French ruling has a margin.
        places.useLanguage("fr");
        for (int frame : FRAMES) {
            SCOPED_TRACE(testing::Message()
                         << screen.width << "x" << screen.height << ", frame " << frame);
            places.useFrame(frame);
            TabrioLayer& board = places.board();
            board.menuModulesSelected(Kind::WritingCapitals);
            auto* writing = dynamic_cast<ModuleWritings*>(board.currentModule);
            ASSERT_NE(writing, nullptr);
            std::optional<float> margin =
                test::rulingMarginOnBoard(*board.backgroundGridSprite, board);
            ASSERT_TRUE(margin);
            EXPECT_GE(*margin, boardFrameFor(frame).tools.sideWood + CLEAR_OF_THE_RAIL);
            // Cut to the board, as its colour is: nothing of it shows past the board's
            // edge when the zoomed board is pulled beyond it.
            Rect ruling = test::boxOnBoard(*board.backgroundGridSprite, board);
            Rect colour = test::boxOnBoard(*board.backgroundColorSprite, board);
            EXPECT_NEAR(ruling.minX(), colour.minX(), SLACK);
            EXPECT_NEAR(ruling.maxX(), colour.maxX(), SLACK);
            for (const auto& model : writing->getChildren()) {
                if (!dynamic_cast<engine::Button*>(model.get())) {
                    EXPECT_LT(*margin, places.piece("model", model.get()).box.minX());
                }
            }
            board.menuModulesSelected(Kind::None);
        }
    }
}
