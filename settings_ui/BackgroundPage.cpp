// The controls of the Background page and the mapping between them and the stored values.
#include "settings_ui/BackgroundPage.h"

#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <string>

using engine::Ptr;

namespace {

constexpr float GROUP_WIDTH = 300;
constexpr float RULING_WIDTH = 200;
constexpr char POINT_IMAGE[] = "settings_point.png";

std::string text(const std::string& key) {
    return LanguageManager::getInstance().getStringForKey(key);
}

} // namespace

int BackgroundPage::frameTypeToIndex(int frameType) {
    switch (frameType) {
    case Settings::FRAME_SMALL:
        return 0;
    case Settings::FRAME_NONE:
        return 2;
    default:
        return 1;
    }
}

int BackgroundPage::indexToFrameType(int index) {
    switch (index) {
    case 0:
        return Settings::FRAME_SMALL;
    case 1:
        return Settings::FRAME_LARGE;
    default:
        return Settings::FRAME_NONE;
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
    page->addRadioButton(text("settings_background_color_title"),
                         {{text("settings_background_color_black"), POINT_IMAGE},
                          {text("settings_background_color_green"), POINT_IMAGE}},
                         GROUP_WIDTH, COLOR_RADIO_ID, Settings::isBackgroundDark() ? 0 : 1);

    page->addColomn();
    int type = Settings::getBackgroundType();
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

void BackgroundPage::store(const std::string& radioID, int tag) {
    if (radioID == FRAME_RADIO_ID) {
        Settings::setFrameType(indexToFrameType(tag));
    } else if (radioID == COLOR_RADIO_ID) {
        Settings::setBackgroundDark(tag == 0);
    } else {
        Settings::setBackgroundType(tag);
    }
}
