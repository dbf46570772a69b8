// Builds the gate's question and keypad and turns the one touch into an answer.
#include "ui/ParentView.h"

#include "engine/core/Notify.h"
#include "engine/platform/Log.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "ui/NodeHelper.h"

#include <algorithm>
#include <random>
#include <string>

using engine::Ptr;
using Layout = NodeHelper::LayoutSubviewsType;

namespace {

// Shows the square of a root and tags each key by whether its digit is that root; the touch
// handler judges by the tag alone. Keys and background share this handler, which reports the
// outcome and then starts the overlay's fade-out. The overlay must be set up before the content,
// because the content hooks its handler onto the background made there.
constexpr float QUESTION_FONT_SIZE = 45;
constexpr float KEY_SPACING = 10;
constexpr float QUESTION_SPACING = 20;
constexpr float SCREEN_MARGIN = 10;
constexpr char PLACEHOLDER[] = "%d";
// Keypad rows, top to bottom.
const std::vector<std::vector<int>> KEYPAD = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0}};

// The localised question with the square in place of its placeholder.
std::string question(unsigned square) {
    std::string text = LanguageManager::getInstance().getStringForKey("parent_label");
    std::string number = std::to_string(square);
    // Searched for as plain text, not run through a formatter, so other percent signs in a
    // translation stay as they are. Only the first placeholder is replaced.
    size_t at = text.find(PLACEHOLDER);
    if (at == std::string::npos) {
        engine::log("ParentView: the question has no %s; the number goes at its end", PLACEHOLDER);
        return text + " " + number;
    }
    // sizeof counts the closing null, hence the - 1. With "Which %d?" and 49, at is 6 and the tail
    // resumes at index 8, giving "Which 49?".
    return text.substr(0, at) + number + text.substr(at + sizeof PLACEHOLDER - 1);
}

} // namespace

Ptr<ParentView> ParentView::create(float width, float height) {
    Ptr<ParentView> gate(new ParentView());
    if (!gate->initOverlay(width, height) || !gate->initContent(width, height)) {
        return nullptr;
    }
    return gate;
}

Ptr<ParentView> ParentView::create(float width, float height, unsigned root) {
    Ptr<ParentView> gate(new ParentView());
    if (!gate->initOverlay(width, height) || !gate->initContent(width, height, root)) {
        return nullptr;
    }
    return gate;
}

bool ParentView::initContent(float width, float height) {
    return initContent(width, height, rand_interval(MIN_ROOT, MAX_ROOT));
}

bool ParentView::initContent(float width, float height, unsigned root) {
    // Checked before anything is built. A root above 9 would match no key, leaving every key
    // wrong; 0 to 2 are refused although they have keys.
    if (root < MIN_ROOT || root > MAX_ROOT) {
        engine::log("ParentView: %u is no answer a single key can give", root);
        return false;
    }
    root_ = root;
    setIgnoreAnchorPointForPosition(false);

    // Captures a bare this: the gate owns the widgets that store the handler, so an owning pointer
    // would form a cycle and keep the gate alive.
    auto handler = [this](engine::Widget* sender, engine::Widget::TouchEventType type) {
        touchedButton(sender, type);
    };
    // The background's tag 0 equals TAG_DISMISSED, so a touch beside the keys needs no case of its
    // own.
    getBackground()->setTouchCallback(handler);

    question_ = engine::Label::createWithTTF(question(root * root), Settings::getFontName(),
                                             QUESTION_FONT_SIZE);
    if (!question_) {
        return false;
    }

    Ptr<engine::Node> column = engine::Node::create();
    for (const auto& digits : KEYPAD) {
        Ptr<engine::Node> row = engine::Node::create();
        for (int digit : digits) {
            Ptr<engine::Button> key =
                engine::Button::create("parent_keyboard_" + std::to_string(digit) + ".png");
            if (!key) {
                return false;
            }
            // For root 7, key 7 is tagged right and the other nine wrong.
            key->setTag(static_cast<unsigned>(digit) == root ? TAG_RIGHT : TAG_WRONG);
            key->setTouchCallback(handler);
            // Indexed by digit, not by place on the keypad. The pointer is not owning; the node
            // tree holds the key.
            keys_[digit] = key.get();
            row->addChild(key);
        }
        NodeHelper::LayoutView(row.get(), Layout::HorizontalCenter, KEY_SPACING, 0, 0, 0, 0);
        column->addChild(row);
    }
    // Rows are laid out first, since the column is arranged by their measured sizes.
    NodeHelper::LayoutView(column.get(), Layout::VerticalCenter, KEY_SPACING, 0, 0, 0, 0);

    Ptr<engine::Node> content = NodeHelper::createNode({question_, column}, Layout::VerticalCenter,
                                                       QUESTION_SPACING, 0, 0, 0, 0);
    content->setAnchorPoint({0.5f, 0.5f});
    content->setPosition(width * 0.5f, height * 0.5f);
    // On a screen lower or narrower than the question and keypad (a wide phone), they
    // are shrunk to fit.
    const engine::Size& size = content->getContentSize();
    if (size.width > 0 && size.height > 0) {
        // Content of 400 x 600 in a 480 x 320 gate gets min(1, 460/400, 300/600) = 0.5. It never
        // grows beyond its own size.
        content->setScale(std::min({1.0f, (width - 2 * SCREEN_MARGIN) / size.width,
                                    (height - 2 * SCREEN_MARGIN) / size.height}));
    }
    addChild(content);
    return true;
}

void ParentView::touchedButton(engine::Widget* sender, engine::Widget::TouchEventType type) {
    if (type != engine::Widget::TouchEventType::Ended || isExiting()) {
        return;
    }
    // The callback may drop the last outside reference to the gate; this one keeps it alive until
    // exit() has returned.
    Ptr<ParentView> keep(this);
    int tag = sender->getTag();
    // The gate closes either way; a wrong key tells the grown-up why nothing followed.
    if (tag == TAG_WRONG) {
        Settings::showToast(LanguageManager::getInstance().getStringForKey("parent_wrong_answer"),
                            false);
    }
    // Reports (false, false) for the background, (true, false) for a wrong key and (true, true)
    // for the right one. A callback that closes the gate itself does no harm, as the exit() below
    // then returns at once.
    engine::notify(answeredCallback_, this, tag != TAG_DISMISSED, tag == TAG_RIGHT);
    exit();
}

engine::Button* ParentView::getKey(int digit) const {
    // Also null for a valid digit until initContent has made its key.
    return digit >= 0 && digit <= 9 ? keys_[digit] : nullptr;
}

// Both ends can be drawn, and min must not exceed max. The generator is local, so draws share no
// state.
unsigned ParentView::rand_interval(unsigned min, unsigned max) {
    std::random_device device("default");
    std::mt19937 generator(device());
    return std::uniform_int_distribution<unsigned>(min, max)(generator);
}
