// A small "watch again" button on every slot of the save and open grid whose drawing has
// a log beside it.
#pragma once

#include "settings_ui/SettingsSaveMenu.h"

#include <functional>

namespace SaveMenuReplays {

inline constexpr char BUTTON_IMAGE[] = "actions_replay.png";
// Grid children carry these tags plus their slot.
inline constexpr int TAG_BASE = 1000;
inline constexpr float SCALE = 0.55f;

// `watch` is told the slot when its button is tapped (the finger lifted on it).
void addButtons(SettingsSaveMenu& menu, std::function<void(int slot)> watch);
engine::Button* buttonOf(const SettingsSaveMenu& menu, int slot);

} // namespace SaveMenuReplays
