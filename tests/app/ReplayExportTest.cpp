// Keeping a replay as an animated WebP: made from the log on a canvas of its own, at
// most fifteen seconds and 640 pixels wide, ending on the drawing, handed to the host as
// a shared picture behind the sharing gate, and a failure said so.
#include "app/ReplayExport.h"

#include "BoardFixture.h"
#include "canvas/DrawingReplay.h"
#include "engine/platform/FileUtils.h"
#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <webp/demux.h>

using engine::Image;
using engine::Ptr;

namespace {

// What was read from a film. If the bytes cannot be decoded, the numbers stay 0 and the picture
// stays null.
struct Decoded {
    int frames = 0, width = 0, height = 0, lastTimestamp = 0;
    Ptr<Image> last;
};

// libwebp's own reading of the film.
Decoded decode(const std::vector<uint8_t>& bytes) {
    Decoded out;
    // This only points at the bytes, which must stay unchanged until the decoder is deleted.
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    // Fills in the defaults, so it has to run before the colour mode is set.
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) {
        return out;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    out.width = static_cast<int>(info.canvas_width);
    out.height = static_cast<int>(info.canvas_height);
    uint8_t* pixels = nullptr;
    int timestamp = 0;
    // The decoder hands out the whole composed canvas in a buffer of its own, which the next call
    // reuses. The timestamp is in milliseconds and counts up to the end of that frame.
    while (WebPAnimDecoderHasMoreFrames(decoder) &&
           WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) {
        ++out.frames;
        out.lastTimestamp = timestamp;
        // Each frame is copied into a new image that replaces the one before, so the film's last
        // frame is what remains.
        out.last = Image::create(out.width, out.height);
        std::copy(pixels, pixels + out.last->getDataSize(), out.last->getData());
    }
    WebPAnimDecoderDelete(decoder);
    return out;
}

class ReplayExportTest : public ::testing::Test {
protected:
    // The board is already running when the recorder takes over as the host. TearDown removes it
    // again before the members are destroyed, so no later test talks to this recorder.
    void SetUp() override {
        recorder->setAnswer("fromCPPCanShare", true);
        host::HostActivity::setBackend(recorder);
    }
    void TearDown() override { host::HostActivity::setBackend(nullptr); }
    TabrioLayer* board() { return test::boardOf(h); }
    // Twelve equal moves with a frame after each, ending on the point where the finger lifts.
    void stroke(float x0, float y0, float x1, float y1) {
        h.down(0, x0, y0);
        for (int i = 1; i <= 12; ++i) {
            h.move(0, x0 + (x1 - x0) * i / 12, y0 + (y1 - y0) * i / 12);
            h.frames(1);
        }
        h.up(0, x1, y1);
        h.frames(1);
    }

    std::shared_ptr<host::RecordingHost> recorder = std::make_shared<host::RecordingHost>();
    test::AppHarness h{test::boardOptions()};
};

} // namespace

// Films the same two strokes at three sizes, then compares the last frame of a full-size film with
// the canvas. The second stroke has another colour, so that comparison covers colour as well as
// shape.
TEST_F(ReplayExportTest, TheFilmHasItsFramesSizeAndEndsOnTheDrawing) {
    stroke(200, 300, 600, 500);
    board()->menuChalkColorSelected({255, 60, 60});
    stroke(300, 600, 800, 200);
    const DrawingLog& log = *board()->recorder->getLog();

    // The board is 1024 by 768, so a width of 320 must give a height of 240, and the default
    // options come out at 640 by 480.
    struct Case {
        ReplayExport::Options options;
        int width, height;
    } cases[] = {
        {{}, 640, 480},
        {{15, 1024, 10, 1}, 1024, 768},
        {{15, 320, 4, 0.5}, 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ReplayExport::Result film = ReplayExport::render(log, nullptr, nullptr, c.options);
        ASSERT_FALSE(film.webp.empty());
        Decoded d = decode(film.webp);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.frames, film.frames);
        DrawingReplay replay(log);
        // One frame for each step of time and one more to complete the range: 2.55 seconds at 10
        // frames a second give 25 + 1 = 26. The check below allows one frame either way for
        // rounding.
        int expected = static_cast<int>(replay.getDuration() * c.options.framesPerSecond) + 1;
        EXPECT_NEAR(d.frames, expected, 1);
        EXPECT_LE(d.lastTimestamp, c.options.maxSeconds * 1000);
    }

    // At full size without the board's pictures, the last frame is the chalk on black.
    ReplayExport::Result full = ReplayExport::render(log, nullptr, nullptr, {15, 1024, 10, 1});
    Decoded d = decode(full.webp);
    ASSERT_TRUE(d.last);
    Ptr<Image> chalk = board()->canvas->newImage();
    Ptr<Image> black = Image::create(1024, 768);
    // Zero in every byte makes the colours black and the alpha 0 too, but the alpha is left out of
    // the comparison.
    std::fill(black->getData(), black->getData() + black->getDataSize(), 0);
    // Draws the chalk into the black picture in place, which then serves as the expected frame.
    ReplayExport::composeOver(*chalk, *black);
    double error = 0;
    for (size_t i = 0; i < black->getDataSize(); i += 4) {
        // Red, green and blue are compared and the fourth byte is skipped.
        for (int c = 0; c < 3; ++c) {
            error += std::abs(int(black->getData()[i + c]) - int(d.last->getData()[i + c]));
        }
    }
    // The sum is divided by 1024 * 768 * 3 = 2359296 values, so the mean difference must stay
    // under 2 steps out of 255.
    EXPECT_LT(error / (1024.0 * 768 * 3), 2.0) << "lossy, but the drawing it ends on";
}

// The log is built by hand, since drawing for this long would take thousands of frames.
TEST_F(ReplayExportTest, ALongDrawingIsSpedUpToFifteenSeconds) {
    DrawingLog log(1024, 768);
    for (uint32_t i = 0; i < 400; ++i) {
        DrawingLog::Event e;
        // Even events put the finger down and odd ones lift it one pixel further right, which
        // makes 200 short touches.
        e.kind = i % 2 ? DrawingLog::Kind::Ended : DrawingLog::Kind::Began;
        // The last event falls at 399 * 900 = 359100 milliseconds, almost six minutes.
        e.time = i * 900;
        e.point = {100.0f + i, 300};
        log.add(e);
    }
    ASSERT_GT(DrawingReplay(log).getDuration(), 60);
    ReplayExport::Result film = ReplayExport::render(log, nullptr, nullptr, {15, 160, 4, 1});
    Decoded d = decode(film.webp);
    // Of the 15 seconds one is kept back by the last option. The other 14 at 4 frames a second
    // make 56 frames, and one more brings the film to 57.
    EXPECT_EQ(d.frames, 14 * 4 + 1);
    EXPECT_LE(d.lastTimestamp, 15000);
}

// Follows an export from the button in the replay, through the gate, to the file that the host
// receives.
TEST_F(ReplayExportTest, TheReplaysExportButtonHandsTheFilmToTheHostBehindTheGate) {
    stroke(200, 300, 600, 500);
    Settings::setParentModeEnabled(true);
    Settings::setSharingEnabled(true);
    board()->menuActionsReplay();
    h.frames(1);
    ASSERT_NE(board()->replay, nullptr);
    engine::Button* button = board()->replay->getExportButton();
    ASSERT_NE(button, nullptr);
    engine::Vec2 at = button->convertToWorldSpace(
        {button->getContentSize().width / 2, button->getContentSize().height / 2});
    h.down(0, at.x, at.y);
    h.up(0, at.x, at.y);
    h.frames(2);
    EXPECT_EQ(board()->replay, nullptr) << "the replay stops";
    auto gates = h.findAll<ParentView>();
    ASSERT_EQ(gates.size(), 1u) << "behind the sharing gate";
    // Answers the gate directly as passed, without working its controls. The export then gets a
    // few frames to run.
    board()->parentCheckReturn(gates.front(), true, true);
    h.frames(3);
    // Shown and hidden once each, so the loading sign is not left standing.
    EXPECT_EQ(recorder->count("fromCPPShowLoading"), 1u);
    EXPECT_EQ(recorder->count("fromCPPHideLoading"), 1u);
    ASSERT_EQ(recorder->count("fromCPPShare"), 1u);
    std::string path;
    for (const auto& call : recorder->calls()) {
        if (call.method == "fromCPPShare") {
            // The first argument of the share call is the path. Reading the file back below shows
            // that a real film was there and not just a name.
            path = std::get<std::string>(call.args[0]);
        }
    }
    EXPECT_NE(path.find(".webp"), std::string::npos);
    auto bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    ASSERT_TRUE(bytes);
    Decoded d = decode(*bytes);
    EXPECT_EQ(d.width, 640);
    EXPECT_GT(d.frames, 1);

    // A film that cannot be made (a log of another board) is said so.
    EXPECT_FALSE(board()->exportReplay(DrawingLog(800, 600)));
    // The log is for 800 by 600 and this board is 1024 by 768. The count still at 1 is the earlier
    // share, so the failed film was not handed over.
    EXPECT_EQ(recorder->count("fromCPPShare"), 1u);
    EXPECT_GE(recorder->count("fromCPPToast"), 1u);
}
