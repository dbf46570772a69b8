// How a control looks when it is off or not the chosen one: drawn at two fifths of its
// opacity, the same on the board's tools and in the settings.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr uint8_t DIMMED_OPACITY = 102;

} // namespace engine
