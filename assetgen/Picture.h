// One picture of the resource tree: its file name, where it lives and how it is drawn.
#pragma once

#include "assetgen/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

enum class Placement {
    // Drawn once per image set, so that it shows at its design size on every screen.
    PerSet,
    // Drawn once into "images/": the system scales it by its own size anyway.
    Common,
};

struct Picture {
    std::string name;  // path below the image directory, e.g. "extensions/sliderThumb.png"
    std::string group; // section of the contact sheet
    std::string label; // caption on the contact sheet
    Placement placement = Placement::PerSet;
    double commonScale = 2; // pixels per point of a common picture
    // Draws the picture at `scale` pixels per design point.
    std::function<Canvas(double scale)> render;
};

// A picture of fixed design size drawn by `paint` on a fresh canvas.
Picture perSetPicture(std::string name, std::string group, double width, double height,
                      std::function<void(Canvas&)> paint);
Picture commonPicture(std::string name, std::string group, double scale,
                      std::function<Canvas(double scale)> render);

using Catalogue = std::vector<Picture>;

} // namespace assetgen
