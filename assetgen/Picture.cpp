// Helpers that build catalogue entries.
#include "assetgen/Picture.h"

#include <utility>

namespace assetgen {

namespace {
// Builds Picture entries that postpone all drawing to their render function. captionOf() drops the
// last four characters, so "eye.png" is captioned "eye", while names of four characters or fewer
// stay whole.
std::string captionOf(const std::string& name) {
    return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}
} // namespace

Picture perSetPicture(std::string name, std::string group, double width, double height,
                      std::function<void(Canvas&)> paint) {
    Picture p;
    // Must come before name is moved from.
    p.label = captionOf(name);
    p.name = std::move(name);
    p.group = std::move(group);
    p.placement = Placement::PerSet;
    // Every call paints a new canvas, so one entry can be rendered at several scales.
    p.render = [width, height, paint = std::move(paint)](double scale) {
        Canvas canvas(width, height, scale);
        paint(canvas);
        return canvas;
    };
    return p;
}

Picture commonPicture(std::string name, std::string group, double scale,
                      std::function<Canvas(double scale)> render) {
    Picture p;
    p.label = captionOf(name);
    p.name = std::move(name);
    p.group = std::move(group);
    p.placement = Placement::Common;
    p.commonScale = scale;
    p.render = std::move(render);
    return p;
}

} // namespace assetgen
