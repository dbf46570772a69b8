// The framed popover panel every settings page is shown in: a chalk frame with an optional
// arrow pointing at what opened it and an optional title above it, content laid out in
// columns, and the choices made with its controls forwarded through one call-back. Also
// used as a bare frame around content its owner places itself.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "settings_ui/panel/SettingsButton.h"
#include "settings_ui/panel/SettingsRadioButtons.h"

#include <functional>
#include <string>
#include <vector>

class SettingsView : public engine::Node {
public:
    // The rotation of the arrow picture (which points down) for each side.
    enum ArrowDirection {
        ArrowNone = 0,
        ArrowTop = 1,
        ArrowRight = 2,
        ArrowBottom = 3,
        ArrowLeft = 4
    };
    // Start: the left end of the top or bottom side, the upper end of the left or right one.
    enum ArrowLocation { ArrowStart = 0, ArrowEnd = 1 };

    using SelectedCallback =
        std::function<void(SettingsView* panel, SettingsButton* button, bool on)>;

    static engine::Ptr<SettingsView> create(const std::string& title, ArrowDirection direction,
                                            ArrowLocation location, const std::string& ID);
    static engine::Ptr<SettingsView> create(const std::string& title, const std::string& ID);
    static engine::Ptr<SettingsView> create(ArrowDirection direction, ArrowLocation location,
                                            const std::string& ID);
    static engine::Ptr<SettingsView> create(const std::string& ID);
    bool initContent(const std::string& title, ArrowDirection direction, ArrowLocation location,
                     const std::string& ID);
    const char* typeName() const override { return "SettingsView"; }

    // --- content: each adds to the last column (started on first use) -----------------
    void addNode(const engine::Ptr<engine::Node>& node, int tag);
    void addColomn();
    // A horizontal line across the column.
    void addSeparator();
    // Registers the panel as the button's listener, then sets its initial state (which is
    // forwarded if the panel already has a call-back). A button that could not be made
    // is not added; the adding operations then return null.
    void addButton(const engine::Ptr<SettingsButton>& button, int tag, bool on);
    SettingsButton* addButton(const std::string& title, const std::string& image, float width,
                              int tag);
    SettingsButton* addButton(const std::string& title, const std::string& image, float width,
                              const std::string& radioID, int tag, bool on);
    SettingsButton* addCheckBoxButton(const std::string& title, float width, int tag, bool on);
    void addRadioButton(const engine::Ptr<SettingsRadioButtons>& group, int index);
    SettingsRadioButtons* addRadioButton(const std::string& title,
                                         const std::vector<SettingsRadioButtons::Item>& items,
                                         float width, const std::string& radioID, int index);

    // --- layout and frame ----------------------------------------------------------------
    // Lays the columns out inside the margins and sizes the panel to them; without
    // columns the size stays as its owner set it.
    void placeContent(float top, float right, float bottom, float left);
    // Builds the frame, arrow and title around the content. Called once the content is in
    // (or the owner has set the size).
    virtual void updateFrame();

    // Only the controls of the radio family (any when empty) with the tag (any when -1)
    // stay at full opacity; the others are dimmed.
    void highlight(const std::string& radioID, int tag);
    void disableHighlights() { highlight("", -1); }

    void setOnSelected(SelectedCallback callback) { selectedCallback_ = std::move(callback); }
    const std::string& getID() const { return ID_; }
    const std::string& getTitle() const { return title_; }
    ArrowDirection getArrowDirection() const { return direction_; }
    ArrowLocation getArrowLocation() const { return location_; }
    // Tints the four edges (not the arrow), also those made later; getColor gives it back.
    void setColor(const engine::Color3B& color) override;

    void buttonSelected(SettingsButton* button, bool on);
    void radioButtonsSelected(SettingsRadioButtons* group, SettingsButton* button, int index);

    engine::Sprite* getTopEdge() const { return top_.get(); }
    engine::Sprite* getRightEdge() const { return right_.get(); }
    engine::Sprite* getBottomEdge() const { return bottom_.get(); }
    engine::Sprite* getLeftEdge() const { return left_.get(); }
    engine::Sprite* getArrow() const { return arrow_.get(); }
    engine::Label* getTitleLabel() const { return titleLabel_.get(); }
    const std::vector<std::vector<engine::Node*>>& getColumns() const { return columns_; }
    // The vertical lines between columns made by the last placeContent.
    const std::vector<engine::Ptr<engine::Sprite>>& getColumnSeparators() const {
        return columnSeparators_;
    }

private:
    void forward(SettingsButton* button, bool on);

    engine::Ptr<engine::Sprite> top_, right_, bottom_, left_;
    engine::Ptr<engine::Sprite> arrow_;
    engine::Ptr<engine::Label> titleLabel_;
    ArrowDirection direction_ = ArrowNone;
    ArrowLocation location_ = ArrowStart;
    std::string title_;
    std::string ID_;
    std::vector<std::vector<engine::Node*>> columns_;
    std::vector<engine::Ptr<engine::Sprite>> columnSeparators_;
    SelectedCallback selectedCallback_;
};
