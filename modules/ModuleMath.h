// The arithmetic module: one written exercise in the upper right, a difficulty panel of
// three stars, next and hold-to-show-solution buttons, and for multiplication and
// division a multiplication table that slides over the screen. The solution and the
// table are laid on the host (the board screen) above the tools and below the menus.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "modules/Modules.h"

#include <array>

class ModuleMath : public Modules {
public:
    // Above the tools (1), below the menus and dialogs the board opens (10 and up), so
    // that a menu opened beside the table is not hidden under it.
    static constexpr int OVERLAY_Z = 9;

    // `width` x `height` is the visible screen; the host shows the overlays.
    static engine::Ptr<ModuleMath> create(int width, int height, engine::Node* host, Kind type);
    ~ModuleMath() override;
    const char* typeName() const override { return "ModuleMath"; }

    // False for a kind that is not arithmetic. Makes the first exercise without asking
    // for the board to be wiped.
    bool initContent(int width, int height, engine::Node* host, Kind type);
    using Modules::initContent;

    // Replaces the exercise with a new one of the stored difficulty.
    void reset();
    // Takes the overlays off the host first.
    void cancel() override;
    void cancelResult();
    void cancelMultiTable();
    // A math kind makes a new exercise; any other kind cancels the module.
    void setType(Kind type) override;
    // Shows the difficulty panel, the solution button and (for multiplication and
    // division) the table button as the settings say.
    void updateFromSettings() override;
    void fitInto(const ModuleRoom& room) override;
    // The solution and the table, laid over the old screen, are taken away.
    void resize(engine::Size size) override;
    // The kind, the lit level and the exercise's numbers; the solution and the table
    // are not part of it.
    ModuleExercise getShownExercise() const override;
    // Lights the exercise's level (and stores it, so the next exercise keeps it).
    bool showExercise(const ModuleExercise& exercise) override;

    using TouchType = engine::Widget::TouchEventType;
    void difficultyChanged(engine::Widget* sender, TouchType type);
    void nextTouched(engine::Widget* sender, TouchType type);
    void resultTouched(engine::Widget* sender, TouchType type);
    void multiTableTouched(engine::Widget* sender, TouchType type);
    void multiTableCancelTouched(engine::Widget* sender, TouchType type);

    // An exercise node holds, in this order: the first number, the second, the result
    // (each tagged with its value), the bar or division sign (tagged with the operation)
    // and, for a column exercise, the operator. It is anchored at its top-right corner
    // in the upper right of the module.
    engine::Ptr<engine::Node> createCalculation(Kind type, int difficulty) const;
    engine::Ptr<engine::Node> createCalculation(unsigned first, unsigned second, unsigned result,
                                                Kind type, bool showResult) const;
    // A fresh node with the numbers and operation read from the tags of `exercise`.
    engine::Ptr<engine::Node> createCalculation(const engine::Node* exercise,
                                                bool showResult) const;

    engine::Node* getDifficultyPanel() const { return difficultyPanel_.get(); }
    engine::Button* getNextButton() const { return nextButton_.get(); }
    engine::Button* getResultButton() const { return resultButton_.get(); }
    engine::Button* getMultiTableButton() const { return multiTableButton_.get(); }
    engine::Node* getExercise() const { return exercise_.get(); }
    engine::ColorLayer* getSolutionOverlay() const { return solutionOverlay_.get(); }
    engine::Button* getTableOverlay() const { return tableOverlay_.get(); }
    // The number of lit stars counted from the first.
    int getShownDifficulty() const;

private:
    void buildDifficultyPanel();
    // The designed places where they fit between the tools; else the controls in the
    // top corners of the free band and the exercise between or under them.
    void layOut();
    // The stars, the next and solution buttons and the table button.
    std::array<engine::Node*, 4> controls() const;
    // Whether the shown controls and the exercise lie apart inside the room, off the
    // frame's rails.
    bool fits() const;
    // Puts the exercise in place of the one shown.
    void placeExercise(engine::Ptr<engine::Node> exercise);
    engine::Ptr<engine::Button> makeButton(const std::string& image,
                                           void (ModuleMath::*handler)(engine::Widget*, TouchType));
    void lightStars(int level);
    engine::Node* starRow() const;

    engine::Ptr<engine::Node> difficultyPanel_;
    engine::Ptr<engine::Button> nextButton_;
    engine::Ptr<engine::Button> resultButton_;
    engine::Ptr<engine::Button> multiTableButton_;
    engine::Ptr<engine::Node> exercise_;
    engine::Ptr<engine::ColorLayer> solutionOverlay_;
    engine::Ptr<engine::Button> tableOverlay_;
    bool tableShown_ = false;
    bool solutionShown_ = false;
};
