// The controls of the Background page and the mapping between them and the stored values.
#include "settings_ui/BackgroundPage.h"

#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <string>

using engine::Ptr;

namespace {

// Translates between the stored background values and the page's controls, in both directions.
// create() reads Settings to mark the current choice in each group, and store() takes a control's
// group ID and tag and writes the matching setting. The order of the items in create(), the two
// frame mappings and the tests in store() depend on one another and must change together.
constexpr float GROUP_WIDTH = 300;
constexpr float RULING_WIDTH = 200;
constexpr char POINT_IMAGE[] = "settings_point.png";

std::string text(const std::string& key) {
    return LanguageManager::getInstance().getStringForKey(key);
}

} // namespace

int BackgroundPage::frameTypeToIndex(int frameType) {
    switch (frameType) {
    case 1:
        return 0;
    case 0:
        return 2;
    // Type 2 and unknown types share this case: a stored 7 shows as item 1, and choosing that item
    // stores 2.
    default:
        return 1;
    }
}

int BackgroundPage::indexToFrameType(int index) {
    switch (index) {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 0;
    }
}

Ptr<SettingsView> BackgroundPage::create(const std::string& title) {
    Ptr<SettingsView> page =
        SettingsView::create(title, SettingsView::ArrowNone, SettingsView::ArrowEnd, ID);
    if (!page) {
        return nullptr;
    }
    page->addRadioButton(text("settings_background_size_title"),
                         {{text("settings_background_size_small"), POINT_IMAGE},
                          {text("settings_background_size_big"), POINT_IMAGE},
                          {text("settings_background_size_none"), POINT_IMAGE}},
                         GROUP_WIDTH, FRAME_RADIO_ID, frameTypeToIndex(Settings::getFrameType()));
    // Black is item 0 and green item 1, the order that store() relies on when it tests for tag 0.
    page->addRadioButton(text("settings_background_color_title"),
                         {{text("settings_background_color_black"), POINT_IMAGE},
                          {text("settings_background_color_green"), POINT_IMAGE}},
                         GROUP_WIDTH, COLOR_RADIO_ID, Settings::isBackgroundDark() ? 0 : 1);

    page->addColomn();
    int type = Settings::getBackgroundType();
    // The tag is the stored ruling number itself, so no mapping is needed; a stored type outside 1
    // to 5 leaves all the pictures unmarked.
    for (int n = 1; n <= RULING_COUNT; ++n) {
        // Picture n shows ruling n, drawn in the file numbered from 0.
        page->addButton(text("settings_background_grid_" + std::to_string(n)),
                        "settings_background_grid_" + std::to_string(n - 1) + ".png", RULING_WIDTH,
                        RULING_RADIO_ID, n, type == n);
    }
    page->updateFrame();
    return page;
}

void BackgroundPage::store(const std::string& radioID, int tag) {
    if (radioID == FRAME_RADIO_ID) {
        Settings::setFrameType(indexToFrameType(tag));
    } else if (radioID == COLOR_RADIO_ID) {
        Settings::setBackgroundDark(tag == 0);
    } else {
        // Any other group ID is taken for the ruling, so a new group needs its own test before
        // this branch.
        Settings::setBackgroundType(tag);
    }
}
