// A running scene on a fresh settings store and writable directory, small brush images
// of our own in a resource directory, and a host that records the chalk sounds.
#pragma once

#include "canvas/DrawingCanvas.h"
#include "host/RecordingHost.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// Pixels of a canvas read back upright, addressed in canvas coordinates (y up).
class Picture {
public:
    explicit Picture(engine::Ptr<engine::Image> image) : image_(std::move(image)) {}
    engine::Color4B at(int x, int y) const;
    uint8_t alpha(int x, int y) const { return at(x, y).a; }
    // Box of every pixel with non-zero alpha, in canvas coordinates; empty when none.
    engine::Rect inkBox() const;
    // Alpha-weighted centre of the ink.
    engine::Vec2 inkCentre() const;
    int maxAlpha() const;
    bool operator==(const Picture& o) const;
    const engine::Image& image() const { return *image_; }

private:
    engine::Ptr<engine::Image> image_;
};

class CanvasFixture : public EngineFixture {
protected:
    // A square, fully opaque white brush of this many pixels.
    static constexpr int BRUSH_SIZE = 16;

    void SetUp() override;

    // A canvas of the given size centred in the scene (the board's placement).
    engine::Ptr<DrawingCanvas> boardCanvas(int width = 1024, int height = 768, bool flags = true);
    Picture picture(DrawingCanvas& canvas) const { return Picture(canvas.newImage(true)); }

    // Touches in screen (design) points.
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void cancel(float x, float y, int id = 0);
    // A stroke along the points: down at the first, a move at each other, up at the last.
    void stroke(const std::vector<engine::Vec2>& points, int id = 0);

    // The recorded calls of one host method, in order.
    std::vector<host::HostCall> calls(const std::string& method) const;
    std::vector<std::string> soundLog() const;

    TempDir writable;
    TempDir resources;
    std::shared_ptr<host::RecordingHost> host;
};

} // namespace test
