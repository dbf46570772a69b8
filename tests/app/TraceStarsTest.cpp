// Stars for a traced writing model: the model's own strokes traced get three, a scribble
// at most one, a stroke beside the model none, nothing drawn nothing; the stars come
// after a quiet moment, clear nothing and are switched off by the parent setting.
#include "BoardFixture.h"
#include "app/TraceScore.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using Kind = MenuModules::ModuleType;

namespace {

// Counted as in an image, with row 0 at the top.
struct Pixel {
    int x, y;
};

// Zhang-Suen thinning: the one-pixel-wide middle line of the mask.
PixelMask skeletonOf(PixelMask m) {
    const int w = m.width, h = m.height;
    // Anything outside the mask counts as empty, so pixels on the edge need no special case.
    auto on = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && m.on[static_cast<size_t>(y) * w + x];
    };
    // Goes on until neither of the two passes removes a pixel.
    for (bool changed = true; changed;) {
        changed = false;
        for (int pass = 0; pass < 2; ++pass) {
            // Pixels are collected first and cleared after the scan, so that a whole pass judges
            // the same picture. Clearing at once would let one scan eat through a stroke from one
            // side.
            std::vector<size_t> drop;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (!on(x, y)) {
                        continue;
                    }
                    // Neighbours clockwise from the one above.
                    const bool p[8] = {on(x, y - 1),     on(x + 1, y - 1), on(x + 1, y),
                                       on(x + 1, y + 1), on(x, y + 1),     on(x - 1, y + 1),
                                       on(x - 1, y),     on(x - 1, y - 1)};
                    int count = 0, turns = 0;
                    for (int i = 0; i < 8; ++i) {
                        count += p[i];
                        // Counts the changes from empty to ink around the circle, wrapping from
                        // the last neighbour to the first. One change means that the ink around
                        // the pixel hangs together, so removing it splits nothing.
                        turns += !p[i] && p[(i + 1) % 8];
                    }
                    // The first pass peels the right and lower edges and the second the upper and
                    // left ones, so a stroke shrinks evenly towards its middle.
                    bool a = pass == 0 ? !(p[0] && p[2] && p[4]) : !(p[0] && p[2] && p[6]);
                    bool b = pass == 0 ? !(p[2] && p[4] && p[6]) : !(p[0] && p[4] && p[6]);
                    // A line's end has one neighbour and the inside of a block eight, so both
                    // stay. The middle of a thin upright line has two neighbours but also two
                    // changes, so it stays as well.
                    if (count >= 2 && count <= 6 && turns == 1 && a && b) {
                        drop.push_back(static_cast<size_t>(y) * w + x);
                    }
                }
            }
            for (size_t i : drop) {
                m.on[i] = 0;
            }
            changed = changed || !drop.empty();
        }
    }
    return m;
}

// The skeleton walked into finger paths, neighbour to neighbour.
std::vector<std::vector<Pixel>> pathsOf(PixelMask skeleton) {
    const int w = skeleton.width, h = skeleton.height;
    std::vector<std::vector<Pixel>> paths;
    // Clears the pixel it accepts, so no pixel enters two paths and the walk must come to an end.
    auto take = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || !skeleton.on[static_cast<size_t>(y) * w + x]) {
            return false;
        }
        skeleton.on[static_cast<size_t>(y) * w + x] = 0;
        return true;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!take(x, y)) {
                continue;
            }
            // A path starts at the first pixel met row by row, which may be the middle of a
            // stroke. The other half then becomes a path of its own.
            std::vector<Pixel> path{{x, y}};
            for (bool moved = true; moved;) {
                moved = false;
                Pixel at = path.back();
                // Straight steps are tried before diagonal ones, so that a corner is walked
                // through and not cut.
                const Pixel steps[] = {{1, 0}, {0, 1},  {-1, 0}, {0, -1},
                                       {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
                for (Pixel d : steps) {
                    if (take(at.x + d.x, at.y + d.y)) {
                        path.push_back({at.x + d.x, at.y + d.y});
                        moved = true;
                        break;
                    }
                }
            }
            // Paths shorter than four pixels are crumbs and are dropped.
            if (path.size() >= 4) {
                paths.push_back(std::move(path));
            }
        }
    }
    return paths;
}

class TraceStarsTest : public ::testing::Test {
protected:
    // The board is built here and not with the fixture, because each test picks its own language.
    void start(const std::string& language, Kind kind) {
        h.emplace(test::boardOptions({1024, 768}, language));
        board()->menuModulesSelected(kind);
        h->frames(2);
    }
    TabrioLayer* board() { return test::boardOf(*h); }
    TraceStars* stars() { return board()->traceStars; }
    // A path of canvas pixels (rows top first), one touch move every other pixel.
    void draw(const std::vector<Pixel>& path) {
        const float top = static_cast<float>(board()->canvas->getHeight() - 1);
        h->down(0, path[0].x, top - path[0].y);
        for (size_t i = 2; i < path.size(); i += 2) {
            h->move(0, path[i].x, top - path[i].y);
        }
        h->up(0, path.back().x, top - path.back().y);
        h->frames(1);
    }
    void traceTheModel() {
        PixelMask model = stars()->modelInk();
        // Guards against a model without ink, which would leave nothing to trace.
        ASSERT_GT(model.count(), 500u);
        // The model is widened a little, thinned to its middle line and drawn along that line as a
        // finger would.
        for (const auto& path : pathsOf(skeletonOf(TraceScoring::widened(model, 1.5f)))) {
            draw(path);
        }
    }
    // Lets the board rest long enough for the stars.
    void rest() { h->seconds(TraceStars::QUIET_SECONDS + 0.2); }

    std::optional<test::AppHarness> h;
};

} // namespace

TEST(TraceScoring, ThresholdsOfTheStars) {
    struct Case {
        double coverage, precision;
        int stars;
    } cases[] = {
        {1.0, 1.0, 3},  {0.8, 0.7, 3},  {0.79, 0.9, 2}, {0.9, 0.69, 2}, {0.6, 0.5, 2},
        {0.59, 0.9, 1}, {0.9, 0.49, 1}, {0.3, 0.25, 1}, {0.29, 1, 0},   {1, 0.24, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TraceScoring::starsFor(c.coverage, c.precision), c.stars)
            << c.coverage << " " << c.precision;
    }
}

TEST_F(TraceStarsTest, TracingTheModelsOwnStrokesEarnsThreeStars) {
    struct Case {
        const char* language;
        Kind kind;
    } cases[] = {
        {"en", Kind::WritingCapitals},
        {"en", Kind::WritingWords},
        {"fr", Kind::WritingWords},
        {"fr", Kind::WritingNumbers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << static_cast<int>(c.kind));
        // The old board is torn down completely before the next one starts.
        h.reset();
        start(c.language, c.kind);
        traceTheModel();
        EXPECT_TRUE(stars()->isWaiting());
        EXPECT_FALSE(stars()->getLastScore()) << "not before the board has been left alone";
        rest();
        // An assertion, because the score is read through right after it.
        ASSERT_TRUE(stars()->getLastScore());
        EXPECT_EQ(stars()->getLastScore()->stars, 3)
            << stars()->getLastScore()->coverage << " " << stars()->getLastScore()->precision;
        ASSERT_NE(stars()->getStars(), nullptr);
        EXPECT_GT(stars()->getStars()->getPositionX(), 85) << "beside the model";
    }
}

TEST_F(TraceStarsTest, AScribbleEarnsAtMostOneAndAStrokeBesideTheModelNone) {
    start("en", Kind::WritingLowercase);
    std::vector<Pixel> scribble;
    for (int x = 60; x < 960; x += 2) {
        // A zigzag between rows 150 and 630 that turns every 40 columns: x 80 gives 150 + 40 * 12
        // = 630 and x 120 gives 150.
        scribble.push_back({x, 150 + (x / 40 % 2 ? (x % 40) * 12 : (40 - x % 40) * 12)});
    }
    draw(scribble);
    rest();
    ASSERT_TRUE(stars()->getLastScore());
    EXPECT_LE(stars()->getLastScore()->stars, 1);

    // The next model counts afresh: a line well to the right of it scores nothing.
    board()->currentModule->setType(Kind::WritingLowercase);
    // The same kind is chosen again, and that alone must clear the earlier score.
    h->frames(1);
    EXPECT_FALSE(stars()->getLastScore());
    std::vector<Pixel> beside;
    for (int y = 200; y < 600; y += 2) {
        beside.push_back({600, y});
    }
    draw(beside);
    rest();
    ASSERT_TRUE(stars()->getLastScore());
    // A score of no stars is still a score, unlike the missing one above, but no stars are put on
    // the board.
    EXPECT_EQ(stars()->getLastScore()->stars, 0);
    EXPECT_EQ(stars()->getStars(), nullptr);
}

TEST_F(TraceStarsTest, NothingDrawnOrTheSettingOffGivesNoStarsAndTheDrawingStays) {
    start("en", Kind::WritingCapitals);
    rest();
    EXPECT_FALSE(stars()->getLastScore());

    Settings::setTraceStarsEnabled(false);
    traceTheModel();
    // The ink is counted after tracing and before the wait, as the measure for the last check.
    size_t ink = TraceScoring::inkOf(*board()->canvas->newImage(), 0).count();
    rest();
    EXPECT_FALSE(stars()->getLastScore());
    EXPECT_EQ(stars()->getStars(), nullptr);

    Settings::setTraceStarsEnabled(true);
    // With the setting back on, a short dash starts a new wait. It can only add ink, so the count
    // at the end may be larger than before but not smaller.
    draw({{100, 100}, {102, 100}, {104, 100}, {106, 100}});
    rest();
    ASSERT_TRUE(stars()->getLastScore());
    EXPECT_GE(TraceScoring::inkOf(*board()->canvas->newImage(), 0).count(), ink)
        << "the stars clear nothing";
}
