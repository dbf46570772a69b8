// The controls of the Background page and the mapping between them and the stored values.
#include "settings_ui/BackgroundPage.h"

#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <iterator>
#include <string>
#include <vector>

using engine::Ptr;

namespace {

constexpr float GROUP_WIDTH = 300;
constexpr float RULING_WIDTH = 200;
constexpr char POINT_IMAGE[] = "settings_point.png";

// The frame size items in the order the page shows them, each with its label.
struct FrameItem {
    int frameType;
    const char* labelKey;
};
// The position in this table is the item's index on the page and the tag that store() gets back,
// so reordering the rows moves the display and the stored meaning together.
constexpr FrameItem FRAME_ITEMS[] = {
    {Settings::FRAME_SMALL, "settings_background_size_small"},
    {Settings::FRAME_LARGE, "settings_background_size_big"},
    {Settings::FRAME_NONE, "settings_background_size_none"},
};
constexpr int FRAME_ITEM_COUNT = static_cast<int>(std::size(FRAME_ITEMS));

// The item of a frame type, or -1.
int frameItemOf(int frameType) {
    for (int index = 0; index < FRAME_ITEM_COUNT; ++index) {
        if (FRAME_ITEMS[index].frameType == frameType) {
            return index;
        }
    }
    return -1;
}

std::string text(const std::string& key) {
    return LanguageManager::getInstance().getStringForKey(key);
}

} // namespace

// The fallback looks up the large frame's place, index 1 as the table stands, so FRAME_LARGE must
// keep a row or -1 would reach the radio group.
int BackgroundPage::frameTypeToIndex(int frameType) {
    int index = frameItemOf(frameType);
    return index >= 0 ? index : frameItemOf(Settings::FRAME_LARGE);
}

// The range check comes before the table is read, so a tag of -1 or 3 yields FRAME_NONE instead of
// reading outside the array.
int BackgroundPage::indexToFrameType(int index) {
    return index >= 0 && index < FRAME_ITEM_COUNT ? FRAME_ITEMS[index].frameType
                                                  : Settings::FRAME_NONE;
}

Ptr<SettingsView> BackgroundPage::create(const std::string& title) {
    Ptr<SettingsView> page =
        SettingsView::create(title, SettingsView::ArrowNone, SettingsView::ArrowEnd, ID);
    if (!page) {
        return nullptr;
    }
    std::vector<SettingsRadioButtons::Item> frameItems;
    for (const FrameItem& item : FRAME_ITEMS) {
        frameItems.emplace_back(text(item.labelKey), POINT_IMAGE);
    }
    page->addRadioButton(text("settings_background_size_title"), frameItems, GROUP_WIDTH,
                         FRAME_RADIO_ID, frameTypeToIndex(Settings::getFrameType()));
    // Black must stay item 0 and green item 1: store() takes tag 0 as dark and any other tag as
    // not dark.
    page->addRadioButton(text("settings_background_color_title"),
                         {{text("settings_background_color_black"), POINT_IMAGE},
                          {text("settings_background_color_green"), POINT_IMAGE}},
                         GROUP_WIDTH, COLOR_RADIO_ID, Settings::isBackgroundDark() ? 0 : 1);

    page->addColomn();
    int type = Settings::getBackgroundType();
    // Counting from plain to lines needs the ruling constants to be consecutive. The tag is the
    // background type itself, and a stored type outside the range leaves every picture unselected.
    for (int n = Settings::RULING_PLAIN; n <= Settings::RULING_LINES; ++n) {
        // Picture n shows background type n, drawn in the file numbered from the plain board.
        page->addButton(text("settings_background_grid_" + std::to_string(n)),
                        "settings_background_grid_" + std::to_string(n - Settings::RULING_PLAIN) +
                            ".png",
                        RULING_WIDTH, RULING_RADIO_ID, n, type == n);
    }
    page->updateFrame();
    return page;
}

// The final branch takes every other ID as a ruling, so a new group needs its own branch before
// it. The ruling tag is passed on without a range check here.
void BackgroundPage::store(const std::string& radioID, int tag) {
    if (radioID == FRAME_RADIO_ID) {
        Settings::setFrameType(indexToFrameType(tag));
    } else if (radioID == COLOR_RADIO_ID) {
        Settings::setBackgroundDark(tag == 0);
    } else {
        Settings::setBackgroundType(tag);
    }
}
