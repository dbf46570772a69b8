/*
 * Gives the canvas tests their stage and a way to read the result. SetUp points the engine at two
 * temporary directories, writes the brush files there and installs the recording host, all before
 * a test puts a canvas in the scene. The touch helpers feed the runner's event dispatcher, so a
 * stroke reaches the canvas the way a real touch would. A Picture then measures the pixels the
 * canvas gives back, while the call helpers filter or format what the host recorded.
 */
#include "CanvasFixture.h"

#include "engine/platform/FileUtils.h"
#include "host/HostActivity.h"

#include <algorithm>
#include <cmath>

namespace test {

engine::Color4B Picture::at(int x, int y) const {
    // Row 0 of the image is the top and y counts from the bottom, so in an image 240 high y = 0
    // reads row 239. Nothing is clamped: x and y must lie inside the image.
    const uint8_t* p = image_->row(image_->getHeight() - 1 - y) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

engine::Rect Picture::inkBox() const {
    // The minimums start past the last pixel and the maximums before the first, so the first inked
    // pixel sets all four; maxX still at -1 means there was none.
    int minX = image_->getWidth(), minY = image_->getHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image_->getHeight(); ++y) {
        for (int x = 0; x < image_->getWidth(); ++x) {
            if (alpha(x, y) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return {};
    }
    // Both ends are inked pixels, hence the + 1: columns 150 to 169 are 20 wide.
    return engine::Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

engine::Vec2 Picture::inkCentre() const {
    double sx = 0, sy = 0, total = 0;
    for (int y = 0; y < image_->getHeight(); ++y) {
        for (int x = 0; x < image_->getWidth(); ++x) {
            double a = alpha(x, y);
            // Weights pixel centres, not corners: a single inked pixel at x = 3 gives 3.5.
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
            total += a;
        }
    }
    return total > 0 ? engine::Vec2(sx / total, sy / total) : engine::Vec2();
}

int Picture::maxAlpha() const {
    int best = 0;
    for (size_t i = 3; i < image_->getDataSize(); i += 4) {
        best = std::max<int>(best, image_->getData()[i]);
    }
    return best;
}

bool Picture::operator==(const Picture& o) const {
    // The sizes must be compared first, because std::equal takes its length from this image alone.
    return image_->getWidth() == o.image_->getWidth() &&
           image_->getHeight() == o.image_->getHeight() &&
           std::equal(image_->getData(), image_->getData() + image_->getDataSize(),
                      o.image_->getData());
}

void CanvasFixture::SetUp() {
    EngineFixture::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(writable.path());
    files.setResourceRoot(resources.path());
    auto brush = engine::Image::create(BRUSH_SIZE, BRUSH_SIZE);
    std::fill_n(brush->getData(), brush->getDataSize(), 255);
    ASSERT_TRUE(brush->saveToFile(resources.path() + DrawingCanvas::NORMAL_BRUSH_FILE, true));
    ASSERT_TRUE(brush->saveToFile(resources.path() + DrawingCanvas::LIGHT_BRUSH_FILE, true));
    host = std::make_shared<host::RecordingHost>();
    host::HostActivity::setBackend(host);
}

engine::Ptr<DrawingCanvas> CanvasFixture::boardCanvas(int width, int height, bool flags) {
    auto canvas = DrawingCanvas::create(width, height, flags, flags, flags, flags);
    EXPECT_TRUE(canvas);
    canvas->setPosition(
        runner().getVisibleOrigin() +
        engine::Vec2(runner().getVisibleSize().width / 2, runner().getVisibleSize().height / 2));
    scene->addChild(canvas, 1);
    return canvas;
}

void CanvasFixture::down(float x, float y, int id) {
    runner().getEventDispatcher().touchBegan(id, {x, y});
}
void CanvasFixture::move(float x, float y, int id) {
    runner().getEventDispatcher().touchMoved(id, {x, y});
}
void CanvasFixture::up(float x, float y, int id) {
    runner().getEventDispatcher().touchEnded(id, {x, y});
}
void CanvasFixture::cancel(float x, float y, int id) {
    runner().getEventDispatcher().touchCancelled(id, {x, y});
}

// Needs at least one point. A single point gives a down and an up with no move between them.
void CanvasFixture::stroke(const std::vector<engine::Vec2>& points, int id) {
    down(points.front().x, points.front().y, id);
    for (size_t i = 1; i < points.size(); ++i) {
        move(points[i].x, points[i].y, id);
    }
    up(points.back().x, points.back().y, id);
}

std::vector<host::HostCall> CanvasFixture::calls(const std::string& method) const {
    std::vector<host::HostCall> found;
    for (const auto& c : host->calls()) {
        if (c.method == method) {
            found.push_back(c);
        }
    }
    return found;
}

std::vector<std::string> CanvasFixture::soundLog() const {
    std::vector<std::string> log;
    for (const auto& c : host->calls()) {
        std::string entry = c.method;
        if (!c.args.empty()) {
            char level[32];
            // The first argument must hold a float, or std::get throws. Two fixed decimals make
            // entries comparable as text: 0.5 is logged as 0.50.
            std::snprintf(level, sizeof level, " %.2f", std::get<float>(c.args[0]));
            entry += level;
        }
        log.push_back(entry);
    }
    return log;
}

} // namespace test
