/*
 * Builds a written arithmetic exercise with its controls, and shows its solution and a
 * multiplication table as overlays on the host. The exercise node is its own record: its
 * children's tags hold the numbers and the kind, from which the solution and the saved state are
 * read back. The lit stars likewise hold the level, beside the stored setting. A new exercise goes
 * through placeExercise(), which drops the old solution, and then layOut(), which tries ever
 * tighter arrangements until one fits. The overlays call back into the module, so they must be
 * removed before it dies.
 */
#include "modules/ModuleMath.h"

#include "engine/action/Action.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "modules/CalculationOperands.h"
#include "modules/GlyphMetrics.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "ui/NodeHelper.h"

#include <algorithm>
#include <array>

using engine::Button;
using engine::ColorLayer;
using engine::Node;
using engine::Ptr;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using engine::Widget;
using Layout = NodeHelper::LayoutSubviewsType;

namespace {

// Shared by the solution's fade and the table's slide, in and out.
constexpr float FADE_SECONDS = 0.3f;
constexpr uint8_t SOLUTION_OPACITY = 170;
// The controls' distance from the sides as designed, and on a narrow screen; there they
// keep at least RAIL_GAP clear of the frame's side rails.
constexpr float DESIGN_MARGIN = 100;
constexpr float NARROW_MARGIN = 30;
constexpr float RAIL_GAP = 10;
// As designed, the controls' top is this far below the board's top and the exercise ends
// this far left of the next button; the solution button is this many next buttons'
// heights below the next one's top.
constexpr float DESIGN_TOP_GAP = 100;
constexpr float EXERCISE_GAP = 120;
constexpr float SOLUTION_DROP = 1.5f;
constexpr float DESIGN_WIDTH = 1024;

// Measured on the bounding box, so the node's scale counts. Sizes must therefore be read after
// scaling, never before.
float widthOf(const Node& n) {
    return n.getBoundingBox().size.width;
}
float heightOf(const Node& n) {
    return n.getBoundingBox().size.height;
}

void scaleToHeight(Node& n, float height) {
    // The unscaled height is used, so calling this twice gives the same scale. A node without
    // height keeps its scale, which avoids a division by zero.
    float own = n.getContentSize().height;
    if (own > 0) {
        n.setScale(height / own);
    }
}

Ptr<Sprite> scaledSprite(const std::string& name, float height) {
    Ptr<Sprite> sprite = Sprite::create(name);
    if (sprite) {
        scaleToHeight(*sprite, height);
    }
    return sprite;
}

unsigned digitCount(unsigned n) {
    // Zero counts as one digit; 345 goes 345, 34, 3 and gives 3.
    return n < 10 ? 1 : 1 + digitCount(n / 10);
}

// The most digits the result of a column exercise on these operands can have: the bar
// is sized by this, never by the hidden result itself.
unsigned resultDigitsAtMost(MenuModules::ModuleType type, unsigned first, unsigned second) {
    // For 95 and 7 a sum may take 2 + 1 = 3 digits, a product 2 + 1 = 3, and a difference 2. Two
    // factors of two digits may need four, as 99 x 99 = 9801 does.
    unsigned a = digitCount(first), b = digitCount(second);
    switch (type) {
    case MenuModules::ModuleType::MathAddition:
        return std::max(a, b) + 1;
    case MenuModules::ModuleType::MathMultiplication:
        return a + b;
    default:
        return std::max(a, b);
    }
}

// The width of the widest number of `digits` digits, as createNumber lays it out.
float widestNumberWidth(unsigned digits) {
    // `digits` must be at least 1, because digits - 1 is unsigned and would wrap round. With a
    // widest glyph of 50 points, three digits take 3 x 50 + 2 x 7 = 164. Digits whose picture is
    // missing are passed over.
    float widest = 0;
    for (char d = '0'; d <= '9'; ++d) {
        if (Ptr<Sprite> glyph = Modules::createCharacter(d, false, false, 80, false)) {
            widest = std::max(widest, widthOf(*glyph));
        }
    }
    return static_cast<float>(digits) * widest + static_cast<float>(digits - 1) * 7;
}

} // namespace

Ptr<ModuleMath> ModuleMath::create(int width, int height, Node* host, Kind type) {
    // A module that fails half-way is released on return; its destructor copes with overlays that
    // were never made.
    Ptr<ModuleMath> module(new ModuleMath());
    if (!module->init() || !module->initContent(width, height, host, type)) {
        return nullptr;
    }
    return module;
}

ModuleMath::~ModuleMath() {
    // The overlays live on the host and call back into this module.
    cancelResult();
    cancelMultiTable();
}

bool ModuleMath::initContent(int width, int height, Node* host, Kind type) {
    if (!Modules::initContent(width, height, host)) {
        return false;
    }
    acceptsMath_ = true;
    if (!isValidType(type)) {
        return false;
    }
    type_ = type;
    float w = static_cast<float>(width), h = static_cast<float>(height);

    buildDifficultyPanel();
    // Clamped because the stars are tagged 1 to 3: a stored level outside that range would find no
    // star, and no first exercise would be built.
    int stored = CalculationOperands::clampLevel(Settings::modulesMathGetDifficulty());
    if (auto* star = dynamic_cast<Widget*>(starRow()->getChildByTag(stored))) {
        // Acts as a touch on the stored level's star. No star is lit yet, so the shown level is 0
        // and the touch always counts as a change: it lights the stars and builds the first
        // exercise. type_ and the panel must be set by now. The layout waits for
        // updateFromSettings() at the end, once all four controls exist.
        difficultyChanged(star, TouchType::Began);
    }

    nextButton_ = makeButton("module_button_next.png", &ModuleMath::nextTouched);
    nextButton_->setAnchorPoint({1, 1});
    nextButton_->setPosition(w - DESIGN_MARGIN, h - DESIGN_TOP_GAP);
    addChild(nextButton_);

    resultButton_ = makeButton("module_math_button_result.png", &ModuleMath::resultTouched);
    resultButton_->setAnchorPoint({1, 1});
    // With a next button 80 points high, the solution button's top is 120 points below that
    // button's top, which leaves 40 points between the two.
    resultButton_->setPosition(w - DESIGN_MARGIN,
                               h - DESIGN_TOP_GAP -
                                   SOLUTION_DROP * nextButton_->getContentSize().height);
    addChild(resultButton_);

    multiTableButton_ =
        makeButton("module_math_button_multiTable.png", &ModuleMath::multiTableTouched);
    multiTableButton_->setAnchorPoint({0.5f, 0.5f});
    multiTableButton_->setPosition(difficultyPanel_->getBoundingBox().midX(), h * 0.5f);
    addChild(multiTableButton_);

    updateFromSettings();
    return true;
}

Ptr<Button> ModuleMath::makeButton(const std::string& image,
                                   void (ModuleMath::*handler)(Widget*, TouchType)) {
    // The callback keeps a plain pointer to the module. Buttons that live on the host, as the
    // table does, must therefore be taken away before the module is destroyed.
    Ptr<Button> button = Button::create(image);
    button->setTouchCallback(
        [this, handler](Widget* sender, TouchType type) { (this->*handler)(sender, type); });
    return button;
}

void ModuleMath::buildDifficultyPanel() {
    std::vector<Ptr<Node>> stars;
    for (int level = 1; level <= 3; ++level) {
        Ptr<Button> star =
            makeButton("module_math_button_star_off.png", &ModuleMath::difficultyChanged);
        // The tag is the level the star stands for; lightStars(), getShownDifficulty() and
        // difficultyChanged() all find stars by it.
        star->setTag(level);
        // Its visibility is the star's state, so a missing picture still counts.
        Ptr<Node> lit = Sprite::create("module_math_button_star_on.png");
        if (!lit) {
            lit = Node::create();
        }
        lit->setAnchorPoint({0.5f, 0.5f});
        lit->setPosition(star->getContentSize().width * 0.5f, star->getContentSize().height * 0.5f);
        lit->setVisible(false);
        // The lit picture must stay the star's first child, since its visibility is read and set
        // through index 0.
        star->addChild(lit);
        stars.push_back(star);
    }
    std::vector<Ptr<Node>> parts;
    if (Ptr<Node> title = engine::Label::createWithTTF(
            LanguageManager::getInstance().getStringForKey("modules_math_difficulty"),
            Settings::getFontName(), 40)) {
        parts.push_back(title);
    }
    // The row of stars goes in last because starRow() takes the panel's last child; the title
    // before it may be missing.
    parts.push_back(NodeHelper::createNode(stars, Layout::HorizontalCenter, 0, 0, 0, 0, 0));
    difficultyPanel_ = NodeHelper::createNode(parts, Layout::VerticalCenter, 0, 0, 0, 0, 0);
    difficultyPanel_->setAnchorPoint({0, 1});
    difficultyPanel_->setPosition(DESIGN_MARGIN, getContentSize().height - DESIGN_TOP_GAP);
    addChild(difficultyPanel_);
}

Node* ModuleMath::starRow() const {
    return difficultyPanel_ ? difficultyPanel_->getChildren().back().get() : nullptr;
}

int ModuleMath::getShownDifficulty() const {
    Node* row = starRow();
    // Counts lit stars from the first and stops at the first dark one, so the result is 0 to 3,
    // with 0 when no star is lit or there is no panel.
    int level = 0;
    while (level < 3 && row) {
        Node* star = row->getChildByTag(level + 1);
        if (!star || star->getChildrenCount() == 0 || !star->getChildren()[0]->isVisible()) {
            break;
        }
        ++level;
    }
    return level;
}

void ModuleMath::lightStars(int level) {
    Node* row = starRow();
    for (int k = 1; k <= 3 && row; ++k) {
        Node* star = row->getChildByTag(k);
        if (star && star->getChildrenCount() > 0) {
            // Lights star k when k is at most the level: level 2 lights stars 1 and 2 and darkens
            // 3.
            star->getChildren()[0]->setVisible(level > k - 1);
        }
    }
}

void ModuleMath::difficultyChanged(Widget* sender, TouchType type) {
    // Only a star of this panel may set the level, because the sender's tag is taken as the level
    // without a further check.
    if (type != TouchType::Began || !sender || sender->getParent() != starRow()) {
        return;
    }
    int current = getShownDifficulty();
    int touched = sender->getTag();
    // Touching the highest lit star again lowers the level, but never below 1.
    int level = touched == current ? std::max(current - 1, 1) : touched;
    if (level == current) {
        return;
    }
    Settings::modulesMathSetDifficulty(level);
    lightStars(level);
    reset();
    updateFromSettings();
}

void ModuleMath::reset() {
    // The level comes from the settings, not from the stars, so a changed level must be stored
    // before this is called.
    placeExercise(createCalculation(type_, Settings::modulesMathGetDifficulty()));
    needToClear();
}

void ModuleMath::placeExercise(Ptr<Node> exercise) {
    // A solution on screen belongs to the exercise being replaced.
    cancelResult();
    if (exercise_) {
        // The old node leaves the board before the new one is added, so there is never more than
        // one exercise. A null `exercise` leaves the board without one, which layOut() and
        // resultTouched() allow for.
        exercise_->removeFromParentAndCleanup(true);
        exercise_ = nullptr;
    }
    exercise_ = std::move(exercise);
    if (exercise_) {
        addChild(exercise_);
        layOut();
    } else {
        engine::log("ModuleMath: no exercise could be built for kind %d", static_cast<int>(type_));
    }
}

ModuleExercise ModuleMath::getShownExercise() const {
    ModuleExercise shown;
    shown.type = type_;
    shown.difficulty = getShownDifficulty();
    // The first three children are the operands and the result, in the order in which
    // createCalculation() puts them. Without an exercise the numbers stay 0.
    if (exercise_ && exercise_->getChildrenCount() >= 3) {
        const auto& numbers = exercise_->getChildren();
        shown.first = static_cast<unsigned>(numbers[0]->getTag());
        shown.second = static_cast<unsigned>(numbers[1]->getTag());
        shown.result = static_cast<unsigned>(numbers[2]->getTag());
    }
    return shown;
}

bool ModuleMath::showExercise(const ModuleExercise& exercise) {
    Calculation numbers{exercise.first, exercise.second, exercise.result};
    // The numbers may come from an earlier run, so they are checked against the kind and level
    // before anything changes. A refusal keeps the stored level and draws a fresh exercise at it.
    if (exercise.type != type_ ||
        !CalculationOperands::couldDraw(type_, exercise.difficulty, numbers)) {
        engine::log("ModuleMath: exercise %u, %u, %u of kind %d at level %d not shown; a new one "
                    "instead",
                    exercise.first, exercise.second, exercise.result,
                    static_cast<int>(exercise.type), exercise.difficulty);
        placeExercise(createCalculation(type_, Settings::modulesMathGetDifficulty()));
        updateFromSettings();
        return false;
    }
    if (Settings::modulesMathGetDifficulty() != exercise.difficulty) {
        Settings::modulesMathSetDifficulty(exercise.difficulty);
    }
    // Lights the stars directly: going through difficultyChanged() would draw a new exercise in
    // place of the given one.
    lightStars(exercise.difficulty);
    placeExercise(createCalculation(numbers.first, numbers.second, numbers.result, type_, false));
    updateFromSettings();
    return true;
}

void ModuleMath::nextTouched(Widget*, TouchType type) {
    if (type == TouchType::Began) {
        reset();
    }
}

void ModuleMath::resultTouched(Widget*, TouchType type) {
    if (type == TouchType::Began) {
        // One solution at a time: a press during the fade-out is ignored until cancelResult() has
        // removed the overlay.
        if (solutionOverlay_ || !exercise_ || !getHost()) {
            return;
        }
        Ptr<Node> solved = createCalculation(exercise_.get(), true);
        if (solved) {
            // Over the exercise, wherever the screen's shape put it.
            solved->setPosition(exercise_->getPosition());
            solved->setScale(exercise_->getScaleX());
        }
        const auto& size = getContentSize();
        solutionOverlay_ = ColorLayer::create({0, 0, 0, 0}, size.width, size.height);
        getHost()->addChild(solutionOverlay_, OVERLAY_Z);
        // The answer covers the exercise where it is on screen, however the board under
        // the module is zoomed and panned.
        engine::Affine toOverlay =
            solutionOverlay_->getWorldToNodeTransform() * getNodeToWorldTransform();
        solved->setPosition(toOverlay.apply(exercise_->getPosition()));
        solved->setScale(toOverlay.a * exercise_->getScaleX(),
                         toOverlay.d * exercise_->getScaleY());
        solutionOverlay_->addChild(solved);
        solutionOverlay_->runAction(engine::FadeTo::create(FADE_SECONDS, SOLUTION_OPACITY));
        solutionShown_ = true;
    } else if ((type == TouchType::Ended || type == TouchType::Canceled) && solutionOverlay_) {
        // A quick release can come while the overlay is still fading in; without the stop, two
        // fades would pull the opacity in opposite directions.
        solutionOverlay_->stopAllActions();
        solutionOverlay_->runAction(engine::Sequence::create({
            engine::FadeTo::create(FADE_SECONDS, 0),
            engine::CallFunc::create([this] { cancelResult(); }),
        }));
    }
}

void ModuleMath::cancelResult() {
    if (!solutionOverlay_ || !solutionShown_) {
        return;
    }
    solutionShown_ = false;
    // The local pointer holds the overlay until the function returns, because the call can come
    // from an action the overlay itself is running. The flag is cleared first, so a nested call
    // returns at once.
    Ptr<ColorLayer> overlay = std::move(solutionOverlay_);
    overlay->removeFromParentAndCleanup(true);
}

void ModuleMath::multiTableTouched(Widget*, TouchType type) {
    if (type != TouchType::Ended || tableOverlay_ || !getHost()) {
        return;
    }
    Ptr<Button> table =
        makeButton("module_math_mutipliTable.png", &ModuleMath::multiTableCancelTouched);
    table->setIgnoreAnchorPointForPosition(false);
    table->setPressedActionEnabled(false);
    table->setZoomScale(0);
    engine::Size visible = engine::SceneRunner::instance().getVisibleSize();
    // As high as the screen, and no wider than the board between the rails.
    Size own = table->getContentSize();
    float between = visible.width - 2 * room_.sideWood;
    if (own.width > 0 && own.height > 0) {
        // The smaller factor wins. On a 1024 x 768 screen with rails of 112 points, an 800 x 600
        // table gets min(768 / 600, 800 / 800) = 1.
        table->setScale(std::min(visible.height / own.height, between / own.width));
    }
    table->setAnchorPoint({0.5f, 0.5f});
    // Read after scaling, since it is both the start offset and the length of the slide: the table
    // begins one full height above the centre and comes down to it.
    float height = heightOf(*table);
    table->setPosition(visible.width * 0.5f, visible.height * 0.5f + height);
    getHost()->addChild(table, OVERLAY_Z);
    table->runAction(engine::MoveBy::create(FADE_SECONDS, {0, -height}));
    tableOverlay_ = table;
    tableShown_ = true;
}

void ModuleMath::multiTableCancelTouched(Widget*, TouchType type) {
    if (type != TouchType::Ended || !tableOverlay_) {
        return;
    }
    engine::Size visible = engine::SceneRunner::instance().getVisibleSize();
    tableOverlay_->stopAllActions();
    // Put back at the centre first, so that a touch during the slide-in, or a second one during
    // the slide-out, still moves the table a full height from its resting place.
    tableOverlay_->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    tableOverlay_->runAction(engine::Sequence::create({
        engine::MoveBy::create(FADE_SECONDS, {0, heightOf(*tableOverlay_)}),
        engine::CallFunc::create([this] { cancelMultiTable(); }),
    }));
}

void ModuleMath::cancelMultiTable() {
    if (!tableOverlay_ || !tableShown_) {
        return;
    }
    tableShown_ = false;
    Ptr<Button> table = std::move(tableOverlay_);
    table->removeFromParentAndCleanup(true);
}

void ModuleMath::cancel() {
    // The overlays go first, since no member may be touched once Modules::cancel() has run.
    cancelResult();
    cancelMultiTable();
    Modules::cancel(); // may destroy this module
}

void ModuleMath::setType(Kind type) {
    Modules::setType(type);
    // The table button is shown for some kinds only, so the settings are applied again after the
    // new exercise is built. For any other kind the module closes itself, and callers must not
    // rely on it afterwards.
    if (isMathType(type)) {
        reset();
        updateFromSettings();
    } else {
        type_ = Kind::None;
        cancel(); // may destroy this module
    }
}

void ModuleMath::resize(Size size) {
    // Both overlays were sized and placed for the old dimensions, so they are dropped, not
    // adjusted.
    cancelResult();
    cancelMultiTable();
    Modules::resize(size);
    layOut();
}

void ModuleMath::fitInto(const ModuleRoom& room) {
    Modules::fitInto(room);
    // Lays out again as its last step, now with the new room.
    updateFromSettings();
}

void ModuleMath::layOut() {
    // Reached while initContent() is still adding controls; nothing is placed until all four
    // exist.
    if (!difficultyPanel_ || !nextButton_ || !resultButton_ || !multiTableButton_) {
        return;
    }
    const float w = getContentSize().width, h = getContentSize().height;
    const float nextHeight = nextButton_->getContentSize().height;
    constexpr float gap = 10;
    // The controls at `scale`: the stars from `left`, the buttons up to `right`.
    auto place = [&](float left, float right, float top, float tableY, float scale) {
        // Scales come first because the table button is centred on the panel's scaled box. The
        // exercise goes back to scale 1, so a shrink from an earlier layout does not carry over.
        for (Node* control : controls()) {
            control->setScale(scale);
        }
        difficultyPanel_->setPosition(left, top);
        nextButton_->setPosition(right, top);
        resultButton_->setPosition(right, top - SOLUTION_DROP * nextHeight * scale);
        multiTableButton_->setPosition(difficultyPanel_->getBoundingBox().midX(), tableY);
        if (exercise_) {
            exercise_->setScale(1);
            exercise_->setPosition(right - EXERCISE_GAP, top);
        }
    };
    auto underStars = [&](float top, float scale) {
        Size panel = difficultyPanel_->getContentSize(),
             table = multiTableButton_->getContentSize();
        // Gives the table button's centre, with its top 10 points under the panel. With top 668, a
        // panel 100 high and a table button 80 high, it is 668 - 10 - 140 = 518: the button ends
        // at 558 and the panel at 568.
        return top - gap - (panel.height + table.height * 0.5f) * scale;
    };
    // The designed places, kept wherever they fit: they only move on a screen whose
    // tools or shape would cover them.
    place(DESIGN_MARGIN, w - DESIGN_MARGIN, h - DESIGN_TOP_GAP, h * 0.5f, 1);
    if (fits()) {
        return;
    }
    // Then below the picker where it comes lower, the table button under the stars...
    float top = std::min(h - DESIGN_TOP_GAP, room_.top - gap);
    place(DESIGN_MARGIN, w - DESIGN_MARGIN, top, std::min(h * 0.5f, underStars(top, 1)), 1);
    if (fits()) {
        return;
    }
    // ...then closer to the sides, off the frame's rails, shrunk where the stars and the
    // next button would meet...
    float margin = std::max(NARROW_MARGIN, room_.sideWood + RAIL_GAP);
    float across = w - 2 * margin;
    float wide =
        nextButton_->getContentSize().width +
        (difficultyPanel_->isVisible() ? difficultyPanel_->getContentSize().width + gap : 0);
    // With 500 points across, a next button of 100 and a panel of 515 need 625 with the gap, so
    // the scale is 0.8. A hidden panel needs no width, and the scale never exceeds 1.
    float scale = std::min(1.0f, across / wide);
    // On a board no wider than its two margins nothing can be scaled sensibly, so the previous
    // attempt's places stay.
    if (scale <= 0) {
        return;
    }
    place(margin, w - margin, top, underStars(top, scale), scale);
    if (fits() || !exercise_) {
        return;
    }
    // ...and where the exercise has no room beside them, it goes under them, shrunk.
    Rect taken = difficultyPanel_->getBoundingBox();
    // Hidden controls are included, so the exercise also stays below the places they would take.
    for (const Node* control : controls()) {
        taken = taken.unionWithRect(control->getBoundingBox());
    }
    Rect own = exercise_->getBoundingBox();
    // If the controls reach down to 300 and the room starts at 30, the exercise's top is at 280
    // and 240 points are left for it. An exercise 480 high is then halved, provided its width
    // allows.
    float roomTop = taken.minY() - 2 * gap;
    float roomHeight = roomTop - room_.bottom - gap;
    float shrink = std::min({1.0f, across / own.size.width, roomHeight / own.size.height});
    if (shrink <= 0) {
        return;
    }
    exercise_->setScale(shrink);
    // The exercise is anchored at its top right corner, so half its shrunk width is added to
    // centre it.
    exercise_->setPosition(w * 0.5f + own.size.width * shrink * 0.5f, roomTop);
}

std::array<Node*, 4> ModuleMath::controls() const {
    return {difficultyPanel_.get(), nextButton_.get(), resultButton_.get(),
            multiTableButton_.get()};
}

bool ModuleMath::fits() const {
    const float w = getContentSize().width;
    auto inBand = [&](const Rect& r) {
        return r.minX() >= room_.sideWood && r.maxX() <= w - room_.sideWood &&
               r.minY() >= room_.bottom && r.maxY() <= room_.top;
    };
    // Boxes that merely touch count as apart.
    auto apart = [](const Rect& a, const Rect& b) {
        return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() ||
               b.maxY() <= a.minY();
    };
    std::vector<Rect> shown;
    // A hidden control cannot spoil an arrangement, so a change of visibility calls for a new
    // layout.
    for (const Node* control : controls()) {
        if (control && control->isVisible()) {
            shown.push_back(control->getBoundingBox());
        }
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!inBand(shown[i])) {
            return false;
        }
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (!apart(shown[i], shown[j])) {
                return false;
            }
        }
    }
    if (!exercise_) {
        return true;
    }
    Rect exercise = exercise_->getBoundingBox();
    if (!inBand(exercise)) {
        return false;
    }
    // As wide as designed, a long exercise may reach under the stars as it always did;
    // on a narrower board the exercise keeps clear of the controls.
    return w >= DESIGN_WIDTH || std::all_of(shown.begin(), shown.end(),
                                            [&](const Rect& c) { return apart(c, exercise); });
}

void ModuleMath::updateFromSettings() {
    // The null checks matter because difficultyChanged() leads here from initContent() before the
    // buttons are made.
    if (difficultyPanel_) {
        difficultyPanel_->setVisible(Settings::modulesMathIsDifficultyEnabled());
    }
    if (resultButton_) {
        resultButton_->setVisible(Settings::modulesMathIsResultsEnabled());
    }
    if (multiTableButton_) {
        bool tableKind = type_ == Kind::MathMultiplication || type_ == Kind::MathDivision;
        multiTableButton_->setVisible(Settings::modulesMathIsMultiTableEnabled() && tableKind);
    }
    // Comes last because fits() looks at the visibilities just set.
    layOut();
}

// --- exercises --------------------------------------------------------------------------

Ptr<Node> ModuleMath::createCalculation(Kind type, int difficulty) const {
    std::optional<Calculation> c = CalculationOperands::draw(type, difficulty);
    // No numbers can be drawn for a kind that is not arithmetic; placeExercise() logs the null.
    if (!c) {
        return nullptr;
    }
    return createCalculation(c->first, c->second, c->result, type, false);
}

Ptr<Node> ModuleMath::createCalculation(const Node* exercise, bool showResult) const {
    if (!exercise || exercise->getChildrenCount() < 4) {
        return nullptr;
    }
    const auto& parts = exercise->getChildren();
    // The fourth child is the sign, whose tag is the kind. Values 1 to 3 are the column exercises,
    // and any other is taken as a division.
    int op = parts[3]->getTag();
    Kind type = op >= 1 && op <= 3 ? static_cast<Kind>(op) : Kind::MathDivision;
    return createCalculation(static_cast<unsigned>(parts[0]->getTag()),
                             static_cast<unsigned>(parts[1]->getTag()),
                             static_cast<unsigned>(parts[2]->getTag()), type, showResult);
}

Ptr<Node> ModuleMath::createCalculation(unsigned first, unsigned second, unsigned result, Kind type,
                                        bool showResult) const {
    if (!isMathType(type)) {
        return nullptr;
    }
    const float s = screenScale();
    const bool division = type == Kind::MathDivision;
    const bool french = GlyphMetrics::isFrenchDevice();

    Ptr<Node> a = createNumber(first), b = createNumber(second), r = createNumber(result);
    Ptr<Sprite> sign = division ? scaledSprite(french ? "module_math_calculation_div_fr.png"
                                                      : "module_math_calculation_div_us.png",
                                               (french ? 489 : 130) * s)
                                : scaledSprite("module_math_calculation_bar.png", 5 * s);
    if (!a || !b || !r || !sign) {
        return nullptr;
    }
    // These tags and the order of `parts` are what getShownExercise() and the overload above read
    // back. A change to either must be made in all three places.
    a->setTag(static_cast<int>(first));
    b->setTag(static_cast<int>(second));
    r->setTag(static_cast<int>(result));
    sign->setTag(static_cast<int>(type));
    std::vector<Ptr<Node>> parts = {a, b, r, sign};

    if (division && french) {
        // The divisor and quotient stand right of the sign, the quotient under the divisor.
        float right = widthOf(*a) + 40 + std::max(widthOf(*b), widthOf(*r));
        sign->setAnchorPoint({0, 0});
        sign->setPosition(widthOf(*a) + 20, 0);
        a->setAnchorPoint({0, 1});
        a->setPosition(0, heightOf(*sign));
        b->setAnchorPoint({1, 1});
        b->setPosition(right, heightOf(*sign));
        r->setAnchorPoint({1, 1});
        r->setPosition(right, heightOf(*sign) - heightOf(*b) - 30);
    } else if (division) {
        // Long division the American way: the divisor before the bracket, the dividend
        // under it and the quotient above the dividend. (Child order and tags stay those
        // of every exercise: dividend first.)
        float right = widthOf(*b) + 55 + std::max(widthOf(*a), widthOf(*r));
        float middle = heightOf(*sign) * 0.5f;
        sign->setAnchorPoint({0, 0});
        sign->setPosition(widthOf(*b) + 10, 0);
        b->setAnchorPoint({0, 0.5f});
        b->setPosition(0, middle);
        a->setAnchorPoint({1, 0.5f});
        a->setPosition(right, middle);
        r->setAnchorPoint({1, 0});
        // The quotient stands as far above the bracket as the dividend is below its top: for a
        // bracket of 130 and digits of 80, the gap is 25 and the quotient starts at 155.
        r->setPosition(right, heightOf(*sign) + (heightOf(*sign) - heightOf(*a)) * 0.5f);
    } else {
        const char* names[] = {"module_math_calculation_plus.png",
                               "module_math_calculation_minus.png",
                               "module_math_calculation_multi.png"};
        // The names follow the kinds' values 1, 2 and 3. The index is in range because divisions
        // were handled above and other kinds turned away at the start.
        Ptr<Sprite> op = scaledSprite(names[static_cast<int>(type) - 1], 47 * s);
        if (!op) {
            return nullptr;
        }
        // The bar reaches 10 points past either end of the widest result the operands
        // allow, so that a long product stays over it and its length tells nothing.
        float needed = widestNumberWidth(resultDigitsAtMost(type, first, second)) + 2 * 10;
        if (widthOf(*sign) < needed) {
            // Only the width is stretched, so the bar keeps its thickness. A bar of 150 points
            // that needs 184 gets its horizontal scale multiplied by 184 / 150; a longer one is
            // left alone.
            sign->setScaleX(sign->getScaleX() * needed / widthOf(*sign));
        }
        // Numbers right-aligned 10 points inside the bar's end, 15 points between rows.
        float right = widthOf(*sign) - 10;
        r->setAnchorPoint({1, 0});
        r->setPosition(right, 0);
        sign->setAnchorPoint({0, 0});
        sign->setPosition(0, r->getPositionY() + heightOf(*r) + 15);
        b->setAnchorPoint({1, 0});
        b->setPosition(right, sign->getPositionY() + heightOf(*sign) + 15);
        a->setAnchorPoint({1, 0});
        a->setPosition(right, b->getPositionY() + heightOf(*b) + 15);
        op->setAnchorPoint({0, 0.5f});
        op->setPosition(10, b->getPositionY() + heightOf(*b) * 0.5f);
        // The operator is an extra fifth child; the first four keep the same meaning for every
        // kind.
        parts.push_back(op);
    }

    Ptr<Node> exercise = NodeHelper::createNode(parts, Layout::Fit, 0, 0, 0, 0, 0);
    exercise->setAnchorPoint({1, 1});
    exercise->setPosition(getContentSize().width - DESIGN_MARGIN - EXERCISE_GAP,
                          getContentSize().height - DESIGN_TOP_GAP);
    // Hidden only after the parts are laid out, so the exercise and its solution are arranged
    // alike and the solution's digits fall exactly on the exercise's.
    r->setVisible(showResult);
    return exercise;
}
