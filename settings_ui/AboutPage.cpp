// Builds the About page from blocks of text stacked with the layout helper.
#include "settings_ui/AboutPage.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"
#include "settings_ui/AboutInfo.h"
#include "ui/NodeHelper.h"

using engine::Color4B;
using engine::Node;
using engine::Ptr;
using Layout = NodeHelper::LayoutSubviewsType;

namespace {

// Builds the About page bottom up: small helpers turn strings into labels and stack them into
// columns, and create() joins those into a header above a row of credits and links. The strings
// come from LanguageManager and AboutInfo. Touches on the links go straight to the caller's
// callback, which tells the links apart by their tags.
constexpr float NAME_FONT_SIZE = 40;
constexpr float FONT_SIZE = 30;
constexpr Color4B HEADING{255, 205, 51, 255};
constexpr Color4B BODY{255, 255, 255, 255};
constexpr Color4B LINK{255, 0, 0, 255};
constexpr float BLOCK_SPACING = 20;
constexpr float COLUMN_SPACING = 60;
constexpr float PAGE_SPACING = 20;
constexpr float PAGE_MARGIN = 30;
constexpr char STARS_IMAGE[] = "settings_about_stars.png";

// A label that could not be made takes its place as an empty node, so a missing font
// costs the text and not the page.
Ptr<Node> text(const std::string& string, Color4B color, float size = FONT_SIZE) {
    Ptr<engine::Label> label = engine::Label::createWithTTF(string, Settings::getFontName(), size,
                                                            {0, 0}, engine::TextHAlignment::CENTER);
    if (!label) {
        return Node::create();
    }
    label->setTextColor(color);
    return label;
}

Ptr<Node> heading(const char* key) {
    return text(LanguageManager::getInstance().getStringForKey(key), HEADING);
}

Ptr<Node> lines(const std::vector<std::string>& credits) {
    std::string joined;
    for (const std::string& line : credits) {
        // The break goes in front of a line once some text stands, so "A" and "B" give "A\nB" with
        // no break at the end, and an empty list gives an empty string.
        joined += (joined.empty() ? "" : "\n") + line;
    }
    return text(joined, BODY);
}

Ptr<Node> column(std::vector<Ptr<Node>> nodes, float spacing) {
    // The four zeros are the margins: a column adds no room round itself, so the gaps on the page
    // come from the spacings alone and nested columns do not pile up margins.
    return NodeHelper::createNode(std::move(nodes), Layout::VerticalCenter, spacing, 0, 0, 0, 0);
}

Ptr<Node> link(AboutInfo::Link tag, std::vector<Ptr<Node>> nodes,
               const engine::Widget::TouchCallback& touched) {
    Ptr<engine::Widget> button =
        NodeHelper::createButton(std::move(nodes), Layout::VerticalCenter, 0, 0, 0, 0, 0);
    // The touch callback is the same for all three links and receives just the sender, so this tag
    // is what AboutInfo::linkAddress later turns into an address.
    button->setTag(tag);
    button->setTouchCallback(touched);
    return button;
}

} // namespace

Ptr<SettingsView> AboutPage::create(const engine::Widget::TouchCallback& linkTouched) {
    Ptr<SettingsView> page = SettingsView::create(ID);
    if (!page) {
        return nullptr;
    }
    Ptr<Node> header = column(
        {text(LanguageManager::getInstance().getStringForKey("app_name"), HEADING, NAME_FONT_SIZE),
         text(AboutInfo::versionLine(), BODY), text(AboutInfo::copyrightLine(), BODY)},
        0);
    Ptr<Node> credits = column(
        {column({heading("settings_about_development"), lines(AboutInfo::developmentCredits())}, 0),
         column({heading("settings_about_translations"), lines(AboutInfo::translationCredits())},
                0)},
        BLOCK_SPACING);

    // The picture may be missing; an empty node then takes its place below, and the rating link
    // keeps its heading.
    Ptr<Node> stars = engine::Sprite::create(STARS_IMAGE);
    Ptr<Node> links = column(
        {link(AboutInfo::Suggestions,
              {heading("settings_about_suggestions"), text(AboutInfo::CONTACT_EMAIL, LINK)},
              linkTouched),
         link(AboutInfo::Social,
              {heading("settings_about_facebook"), text(AboutInfo::SOCIAL_PAGE, LINK)},
              linkTouched),
         link(AboutInfo::Rate, {heading("settings_about_rate"), stars ? stars : Node::create()},
              linkTouched)},
        BLOCK_SPACING);

    // Credits and links are joined into one node first, so that the page has two children to
    // stack: the header and this row.
    Ptr<Node> body = NodeHelper::createNode({credits, links}, Layout::HorizontalCenter,
                                            COLUMN_SPACING, 0, 0, 0, 0);
    page->addChild(header);
    page->addChild(body);
    // The layout works on the page's children, so both are added before it; the frame is updated
    // last, after they have their places.
    NodeHelper::LayoutView(page.get(), Layout::VerticalCenter, PAGE_SPACING, PAGE_MARGIN,
                           PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    page->updateFrame();
    return page;
}
