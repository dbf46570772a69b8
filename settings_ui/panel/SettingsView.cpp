// Lays a panel's columns out and draws its chalk frame, arrow and title around them.
#include "settings_ui/panel/SettingsView.h"

#include "engine/core/Notify.h"
#include "engine/platform/Log.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;
using engine::Rect;
using engine::Sprite;

namespace {

// Both edge pictures also serve as separators: this one across a column in addSeparator, the
// vertical one between columns in placeContent.
constexpr char HORIZONTAL_EDGE_IMAGE[] = "frame_h.png";
constexpr char VERTICAL_EDGE_IMAGE[] = "frame_v.png";
constexpr char ARROW_IMAGE[] = "frame_arrow.png";
constexpr float TITLE_FONT_SIZE = 35;
// Room on either side of a column, shared between neighbours.
constexpr float COLUMN_GAP = 10;
// How far the title sinks into the top edge.
constexpr float TITLE_OVERLAP = 3;
// How far an arrow sits from the corner of its side.
constexpr double ARROW_INSET = 6;
// The edges leave their corners to the edges across them.
constexpr float CORNER = 2;

// The picture points down as it is, so ArrowBottom falls to the default and needs no turn.
float arrowRotation(SettingsView::ArrowDirection direction) {
    switch (direction) {
    case SettingsView::ArrowTop:
        return 180;
    case SettingsView::ArrowRight:
        return -90;
    case SettingsView::ArrowLeft:
        return 90;
    default:
        return 0;
    }
}

// Falls back to an empty sprite, so callers can measure, place and add the result without checking
// it; a missing picture costs only a log line.
Ptr<Sprite> edgePicture(const char* name) {
    Ptr<Sprite> sprite = Sprite::create(name);
    if (!sprite) {
        engine::log("SettingsView: cannot load picture %s", name);
        sprite = Sprite::create();
    }
    return sprite;
}

// The scale that stretches `size` to `length`; a picture that failed to load stays put.
float stretch(float length, float size) {
    // A picture 50 long stretched to 200 gets scale 4. A size of 0 gives 1 and avoids a division
    // by zero.
    return size > 0 ? length / size : 1;
}

} // namespace

Ptr<SettingsView> SettingsView::create(const std::string& title, ArrowDirection direction,
                                       ArrowLocation location, const std::string& ID) {
    Ptr<SettingsView> view(new SettingsView());
    if (!view->init() || !view->initContent(title, direction, location, ID)) {
        return nullptr;
    }
    return view;
}

Ptr<SettingsView> SettingsView::create(const std::string& title, const std::string& ID) {
    return create(title, ArrowNone, ArrowStart, ID);
}

Ptr<SettingsView> SettingsView::create(ArrowDirection direction, ArrowLocation location,
                                       const std::string& ID) {
    return create("", direction, location, ID);
}

Ptr<SettingsView> SettingsView::create(const std::string& ID) {
    return create("", ArrowNone, ArrowStart, ID);
}

// Only stores the description. No edge, arrow or title exists until updateFrame runs, which is why
// the edge and title getters return null before that.
bool SettingsView::initContent(const std::string& title, ArrowDirection direction,
                               ArrowLocation location, const std::string& ID) {
    title_ = title;
    direction_ = direction;
    location_ = location;
    ID_ = ID;
    return true;
}

// --- content ---------------------------------------------------------------------------

void SettingsView::addNode(const Ptr<engine::Node>& node, int tag) {
    if (!node) {
        engine::log("SettingsView %s: no node to add", ID_.c_str());
        return;
    }
    addChild(node);
    if (columns_.empty()) {
        columns_.emplace_back();
    }
    // The columns hold bare pointers while the child list does the owning, so a node must stay a
    // child of the panel for as long as placeContent may walk the columns.
    columns_.back().push_back(node.get());
    node->setTag(tag);
}

// Starts a column unconditionally, even when the last one is empty. Calling it before any content
// is harmless, as addNode then fills that column, but two calls in a row leave an empty column
// that still takes up a gap.
void SettingsView::addColomn() {
    columns_.emplace_back();
}

void SettingsView::addSeparator() {
    // The line is told apart later only by being a Sprite: placeContent stretches any Sprite in a
    // column and ignores its width, including one passed in through addNode.
    addNode(edgePicture(HORIZONTAL_EDGE_IMAGE), 0);
}

void SettingsView::addButton(const Ptr<SettingsButton>& button, int tag, bool on) {
    if (!button) {
        engine::log("SettingsView %s: no button to add for tag %d", ID_.c_str(), tag);
        return;
    }
    addNode(button, tag);
    button->setOnSelected([this](SettingsButton* b, bool isOn) { buttonSelected(b, isOn); });
    button->setOn(on);
}

SettingsButton* SettingsView::addButton(const std::string& title, const std::string& image,
                                        float width, int tag) {
    Ptr<SettingsButton> button = SettingsButton::create(title, image, width);
    addButton(button, tag, false);
    // The local Ptr ends here; the pointer stays usable because addNode made the button a child of
    // the panel. It is null when the button could not be made.
    return button.get();
}

SettingsButton* SettingsView::addButton(const std::string& title, const std::string& image,
                                        float width, const std::string& radioID, int tag, bool on) {
    Ptr<SettingsButton> button = SettingsButton::create(title, image, width, radioID);
    addButton(button, tag, on);
    return button.get();
}

SettingsButton* SettingsView::addCheckBoxButton(const std::string& title, float width, int tag,
                                                bool on) {
    Ptr<SettingsButton> button = SettingsButton::createCheckBox(title, width);
    addButton(button, tag, on);
    return button.get();
}

void SettingsView::addRadioButton(const Ptr<SettingsRadioButtons>& group, int index) {
    if (!group) {
        engine::log("SettingsView %s: no radio group to add", ID_.c_str());
        return;
    }
    // The group itself carries tag 0, so highlight keeps it bright only for tag 0 or -1; the
    // choice inside it is identified by the tags of its buttons.
    addNode(group, 0);
    group->setOnSelected([this](SettingsRadioButtons* g, SettingsButton* b, int i) {
        radioButtonsSelected(g, b, i);
    });
    // Selecting comes after the listener is set, so the initial choice runs through
    // radioButtonsSelected like a later tap. An index without a button leaves all of them off and
    // forwards nothing.
    group->select(index);
}

SettingsRadioButtons*
SettingsView::addRadioButton(const std::string& title,
                             const std::vector<SettingsRadioButtons::Item>& items, float width,
                             const std::string& radioID, int index) {
    Ptr<SettingsRadioButtons> group = SettingsRadioButtons::create(title, items, width, radioID);
    addRadioButton(group, index);
    return group.get();
}

// --- layout ----------------------------------------------------------------------------

void SettingsView::placeContent(float top, float right, float bottom, float left) {
    if (columns_.empty()) {
        return;
    }
    // A panel laid out again gets fresh separators in place of the old ones.
    for (const Ptr<Sprite>& separator : columnSeparators_) {
        separator->removeFromParent();
    }
    columnSeparators_.clear();

    std::vector<float> widths;
    float totalWidth = 0;
    float maxHeight = 0;
    for (const auto& column : columns_) {
        float width = 0;
        float height = 0;
        for (engine::Node* node : column) {
            height += node->getContentSize().height;
            // Separators stretch to the column instead of widening it.
            if (!dynamic_cast<Sprite*>(node)) {
                width = std::max(width, node->getContentSize().width);
            }
        }
        widths.push_back(width);
        totalWidth += width;
        maxHeight = std::max(maxHeight, height);
    }
    // Each column brings one full gap, half on either side: widths of 120 and 80 give 10 * 2 + 200
    // = 220.
    float innerWidth = COLUMN_GAP * columns_.size() + totalWidth;
    float innerHeight = maxHeight + COLUMN_GAP;
    setContentSize({innerWidth + left + right, innerHeight + top + bottom});

    float x = left;
    for (size_t c = 0; c < columns_.size(); ++c) {
        // With a left margin of 5 and a column 120 wide, the centre is 5 + 5 + 60 = 70 and the
        // column's share ends at 5 + 130 = 135.
        float centre = x + COLUMN_GAP / 2 + widths[c] / 2;
        // All columns start at the top of the inner area, so the extra gap in the inner height
        // ends up below the tallest one. Nodes are anchored at their top centre and each moves y
        // down by its own height.
        float y = bottom + innerHeight;
        for (engine::Node* node : columns_[c]) {
            if (dynamic_cast<Sprite*>(node)) {
                // The line covers the column and the half gaps beside it, so it spans the column's
                // whole share of the width.
                node->setScaleX(stretch(widths[c] + COLUMN_GAP, node->getContentSize().width));
            }
            node->setAnchorPoint({0.5f, 1});
            node->setPosition(centre, y);
            y -= node->getContentSize().height;
        }
        x += widths[c] + COLUMN_GAP;
        // Lines stand only between columns, so the last column gets none after it. They are kept
        // in their own list, not in columns_, and so are not measured as content.
        if (c + 1 < columns_.size()) {
            Ptr<Sprite> separator = edgePicture(VERTICAL_EDGE_IMAGE);
            float width = separator->getContentSize().width;
            separator->setScaleY(stretch(innerHeight, separator->getContentSize().height));
            separator->setAnchorPoint({0.5f, 0.5f});
            separator->setPosition(x + width / 2, bottom + innerHeight / 2);
            addChild(separator);
            columnSeparators_.push_back(separator);
            x += width;
        }
    }
}

// May be called again: edges are reused, the title is made anew and the arrow is added or removed
// to suit the direction. The order matters: the parts must exist before their sizes can give the
// margins, placeContent turns the margins into the panel's size, and the frame is then cut down
// from that size, first for the title and then for the arrow.
void SettingsView::updateFrame() {
    // 1. The edges, made once; every frame starts from their natural size.
    for (auto [edge, name] :
         {std::pair{&left_, VERTICAL_EDGE_IMAGE}, std::pair{&right_, VERTICAL_EDGE_IMAGE},
          std::pair{&top_, HORIZONTAL_EDGE_IMAGE}, std::pair{&bottom_, HORIZONTAL_EDGE_IMAGE}}) {
        // A new edge takes the colour already set on the panel, so setColor works before the first
        // updateFrame too. The lower left anchor means the positions in step 9 are lower left
        // corners.
        if (!*edge) {
            *edge = edgePicture(name);
            (*edge)->setAnchorPoint({0, 0});
            (*edge)->setColor(getColor());
            addChild(*edge);
        }
        (*edge)->setScale(1);
    }

    // 2. The arrow.
    if (!arrow_ && direction_ != ArrowNone) {
        arrow_ = edgePicture(ARROW_IMAGE);
        // The centre anchor lets the arrow turn in place, so step 8 can position it without regard
        // to its rotation.
        arrow_->setAnchorPoint({0.5f, 0.5f});
        addChild(arrow_);
    } else if (arrow_ && direction_ == ArrowNone) {
        arrow_->removeFromParent();
        arrow_ = nullptr;
    }
    if (arrow_) {
        arrow_->setRotation(arrowRotation(direction_));
    }

    // 3. The title.
    if (titleLabel_) {
        titleLabel_->removeFromParent();
        titleLabel_ = nullptr;
    }
    if (!title_.empty()) {
        titleLabel_ =
            engine::Label::createWithTTF(title_, Settings::getFontName(), TITLE_FONT_SIZE);
        // A label that could not be made is treated like an empty title: the steps below check the
        // pointer, not the text.
        if (titleLabel_) {
            titleLabel_->setAnchorPoint({0, 0});
            titleLabel_->setTextColor({255, 255, 255, 255});
            addChild(titleLabel_);
        }
    }

    // 4. Margins: the edge on each side, or the arrow on its side; the title above.
    float aw = arrow_ ? arrow_->getContentSize().width : 0;
    float ah = arrow_ ? arrow_->getContentSize().height : 0;
    float edgeHeight = top_->getContentSize().height;
    float edgeWidth = left_->getContentSize().width;
    float labelHeight = titleLabel_ ? titleLabel_->getContentSize().height : 0;
    // An arrow at the right end of the top side leaves the left end to the title. Both then share
    // the same height, so the title adds nothing to the margin here and takes nothing off the
    // frame in step 7.
    bool arrowAtTopEnd = direction_ == ArrowTop && location_ == ArrowEnd;

    // With an edge 6 high and a title 40 high the top margin is 6 + 40 - 3 = 43; an arrow 20 high
    // at the left end of the top makes it 20 + 37 = 57.
    float top = direction_ == ArrowTop ? ah : edgeHeight;
    if (titleLabel_ && !arrowAtTopEnd) {
        top += labelHeight - TITLE_OVERLAP;
    }
    float right = direction_ == ArrowRight ? aw : right_->getContentSize().width;
    float bottom = direction_ == ArrowBottom ? ah : bottom_->getContentSize().height;
    float left = direction_ == ArrowLeft ? aw : edgeWidth;

    // 5, 6. Content, then the frame around the panel's size.
    placeContent(top, right, bottom, left);
    // Read only after placeContent, which may have changed the size; for a panel without columns
    // this is the size its owner set.
    Rect frame(0, 0, getContentSize().width, getContentSize().height);

    // 7. The title stands above the frame, sinking into its top edge.
    if (titleLabel_) {
        // Placed against the full panel before the frame shrinks. With a panel 300 high and a
        // title 40 high, the title spans 260 to 300 and the frame's top drops to 263, which leaves
        // the overlap of 3.
        titleLabel_->setPosition(frame.minX() + TITLE_OVERLAP, frame.maxY() - labelHeight);
        if (!arrowAtTopEnd) {
            frame.size.height -= labelHeight - TITLE_OVERLAP;
        }
        // An arrow on the left pushes the frame to the right, and the title moves along with it.
        if (direction_ == ArrowLeft) {
            titleLabel_->setPositionX(titleLabel_->getPositionX() + aw);
        }
    }

    // 8. The arrow, and the frame pulled in to run along the arrow's base.
    if (arrow_) {
        // The arrow is placed before the frame is pulled in, so it touches the outer border of the
        // area left below the title. In a frame 200 wide, an arrow 20 wide on top is centred at 10
        // + 6 = 16 at the start or at 200 - 10 - 6 = 184 at the end.
        double x = 0, y = 0;
        bool atStart = location_ == ArrowStart;
        switch (direction_) {
        case ArrowLeft:
        case ArrowRight:
            x = direction_ == ArrowLeft ? aw / 2.0 : frame.maxX() - aw / 2.0;
            y = atStart ? frame.maxY() - ah / 2.0 - ARROW_INSET : ah / 2.0 + ARROW_INSET;
            break;
        default:
            y = direction_ == ArrowTop ? frame.maxY() - ah / 2.0 : ah / 2.0;
            x = atStart ? aw / 2.0 + ARROW_INSET : frame.maxX() - aw / 2.0 - ARROW_INSET;
            break;
        }
        arrow_->setPosition(static_cast<float>(x), static_cast<float>(y));
        switch (direction_) {
        case ArrowTop:
            // Only the part of the arrow beyond the edge's thickness is taken off. With the
            // frame's top at 263, an arrow 20 high and an edge 6 high, the top becomes 249 and the
            // edge lies from 243 to 249, its lower side level with the arrow's base at 243.
            frame.size.height -= ah - edgeHeight;
            break;
        case ArrowBottom:
            frame.origin.y += ah - edgeHeight;
            frame.size.height -= ah - edgeHeight;
            break;
        case ArrowLeft:
            frame.origin.x += aw - edgeWidth;
            frame.size.width -= aw - edgeWidth;
            break;
        case ArrowRight:
            frame.size.width -= aw - edgeWidth;
            break;
        default:
            break;
        }
    }

    // 9. The edges; the one carrying the arrow leaves a gap for it.
    auto arrowAt = [this](ArrowDirection side, ArrowLocation end) {
        return direction_ == side && location_ == end;
    };
    float horizontalGap = aw + CORNER;
    float verticalGap = ah + CORNER;

    // In a frame 200 wide the edge is 198 long and starts at 2. Carrying an arrow 20 wide it is
    // 200 - 2 - 22 = 176 long, starting at 20 when the arrow is at the left end and at 2 when it
    // is at the right end.
    top_->setScaleX(
        stretch(frame.size.width - CORNER - (direction_ == ArrowTop ? horizontalGap : 0),
                top_->getContentSize().width));
    top_->setPosition(arrowAt(ArrowTop, ArrowStart) ? aw : frame.minX() + CORNER,
                      frame.maxY() - top_->getContentSize().height);

    right_->setScaleY(
        stretch(frame.size.height - CORNER - (direction_ == ArrowRight ? verticalGap : 0),
                right_->getContentSize().height));
    // The upright edges shift for ArrowEnd where the level ones shift for ArrowStart: y grows
    // upwards and the end of a side is its lower corner, so the gap must open below the edge. For
    // ArrowStart the shorter edge starts low and the gap opens above it.
    right_->setPosition(frame.maxX() - right_->getContentSize().width,
                        arrowAt(ArrowRight, ArrowEnd) ? ah : frame.minY() + CORNER);

    bottom_->setScaleX(
        stretch(frame.size.width - CORNER - (direction_ == ArrowBottom ? horizontalGap : 0),
                bottom_->getContentSize().width));
    // The frame's lower border was already raised in step 8 if the arrow is on this side, so the
    // edge needs no height correction of its own.
    bottom_->setPosition(arrowAt(ArrowBottom, ArrowStart) ? aw : frame.minX() + CORNER,
                         frame.minY());

    left_->setScaleY(
        stretch(frame.size.height - CORNER - (direction_ == ArrowLeft ? verticalGap : 0),
                left_->getContentSize().height));
    left_->setPosition(frame.minX(), arrowAt(ArrowLeft, ArrowEnd) ? ah : frame.minY() + CORNER);
}

// --- highlights and reports --------------------------------------------------------------

void SettingsView::highlight(const std::string& radioID, int tag) {
    for (const Ptr<engine::Node>& child : getChildren()) {
        auto matches = [&](const std::string& childRadioID) {
            return (radioID.empty() || radioID == childRadioID) &&
                   (tag == -1 || tag == child->getTag());
        };
        if (auto* button = dynamic_cast<SettingsButton*>(child.get())) {
            button->setButtonHighlighted(matches(button->getRadioButtonID()));
        } else if (auto* group = dynamic_cast<SettingsRadioButtons*>(child.get())) {
            group->setButtonsHighlighted(matches(group->getRadioButtonID()));
        }
    }
}

// The base class keeps the colour for edges that do not exist yet; updateFrame reads it from there
// when it makes them.
void SettingsView::setColor(const engine::Color3B& color) {
    Node::setColor(color);
    for (Sprite* edge : {top_.get(), right_.get(), bottom_.get(), left_.get()}) {
        if (edge) {
            edge->setColor(color);
        }
    }
}

void SettingsView::buttonSelected(SettingsButton* button, bool on) {
    // A selectable picture turned off because a sibling was chosen is not news.
    if (button->getRadioButtonID().empty() || on) {
        forward(button, on);
    }
}

void SettingsView::radioButtonsSelected(SettingsRadioButtons*, SettingsButton* button, int index) {
    // The flag suits a group of two, where the first picture means off and the second on. In a
    // longer group indexes 1 and 2 both give true, and the listener tells them apart by the
    // button's tag.
    forward(button, index != 0);
}

void SettingsView::forward(SettingsButton* button, bool on) {
    if (!selectedCallback_) {
        return;
    }
    // The owner may replace this panel while handling the choice.
    Ptr<SettingsView> keep(this);
    engine::notify(selectedCallback_, this, button, on);
}
