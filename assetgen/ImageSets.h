// The directories the app searches for images: three sets drawn for the 480 x 320,
// 1024 x 768 and 2048 x 1536 screens (so a picture from the chosen set shows at its
// design size) and the common directory searched last.
#pragma once

#include <array>

namespace assetgen {

struct ImageSet {
    const char* directory;
    double scale; // pixels per design point
};

inline constexpr std::array<ImageSet, 3> imageSets{{
    {"images-iphone", 320.0 / 768.0},
    {"images-ipad", 1.0},
    {"images-ipadhd", 2.0},
}};
inline constexpr const char* mediumSetDirectory = "images-ipad";
inline constexpr const char* commonDirectory = "images";

// The design resolution every layout is written for.
inline constexpr double designWidth = 1024;
inline constexpr double designHeight = 768;

} // namespace assetgen
