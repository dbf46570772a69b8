// The Background page: the frame size and the board colour as radio groups, and the board
// ruling as five pictures, each showing and writing one key of the store.
#pragma once

#include "settings_ui/panel/SettingsView.h"

#include <string>

class BackgroundPage {
public:
    BackgroundPage() = delete;
    static constexpr char ID[] = "Background Settings View";
    static constexpr char FRAME_RADIO_ID[] = "Background Frame";
    static constexpr char COLOR_RADIO_ID[] = "Background Color";
    static constexpr char RULING_RADIO_ID[] = "Background";

    // The framed page under `title`, every control showing the stored value.
    static engine::Ptr<SettingsView> create(const std::string& title);
    // Writes the choice of a control: for a radio group `tag` is the item's index, for a
    // ruling picture its background type (Settings::RULING_PLAIN to RULING_LINES).
    static void store(const std::string& radioID, int tag);

    // Frame size items, in order: small, big (the large frame), none. An unknown stored
    // type shows as big, an unknown item stores none.
    static int frameTypeToIndex(int frameType);
    static int indexToFrameType(int index);
};
