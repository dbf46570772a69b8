// The snapshot list with its cursor: recording, the limit, undo and redo, dropping,
// and when the owner hears of a change in availability.
#include "canvas/CanvasHistory.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using engine::Image;
using engine::Ptr;

namespace {

// Each snapshot is one pixel whose red value numbers the stroke it was taken after;
// `shown` is what the surface shows now (0: the empty canvas).
class History : public ::testing::Test, public CanvasHistory::Surface {
protected:
    // The test object is itself the surface the history draws on. The limit of 10 holds in every
    // test except the one that sets it to zero.
    History() { history.setLength(10); }

    Ptr<Image> snapshotPicture() override {
        auto image = Image::create(1, 1);
        image->getData()[0] = static_cast<uint8_t>(shown);
        return image;
    }
    void clearPicture() override { shown = 0; }
    void showSnapshot(const Image& snapshot) override { shown = snapshot.getData()[0]; }

    void listen() {
        // Tests often call this after their first strokes, so that notices holds only the changes
        // under test.
        history.setListener([this](bool u, bool r) { notices.emplace_back(u, r); });
    }
    void strokes(int n) {
        for (int i = 0; i < n; ++i) {
            // The counter never goes back on undo, so a stroke drawn after one gets a number no
            // earlier snapshot had.
            shown = ++strokesDrawn;
            history.update(true);
        }
    }
    std::vector<int> listed() const {
        std::vector<int> strokes;
        for (auto& image : history.getList()) {
            strokes.push_back(image->getData()[0]);
        }
        return strokes;
    }

    using Notices = std::vector<std::pair<bool, bool>>;
    CanvasHistory history{*this};
    int shown = 0;
    int strokesDrawn = 0;
    Notices notices;
};

} // namespace

TEST_F(History, ThreeStrokesRecordThreeSnapshotsAndNotifyOnce) {
    listen();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    strokes(3);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(history.getIndex(), 3);
    // Only the first stroke changes what is available, from nothing to undo; the second and third
    // leave it at {true, false}.
    EXPECT_EQ(notices, (Notices{{true, false}}));
}

TEST_F(History, UndoingToTheStartClearsAndNotifiesOnlyOnChange) {
    strokes(3);
    listen();
    history.undo();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(notices, (Notices{{true, true}}));
    history.undo();
    EXPECT_EQ(shown, 1);
    // The empty canvas has no snapshot of its own. At index n the surface shows the n-th snapshot,
    // and at index 0 it is cleared instead, which sets shown to 0.
    history.undo();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(history.getIndex(), 0);
    EXPECT_EQ(notices, (Notices{{true, true}, {false, true}}));
    history.undo();
    EXPECT_EQ(notices.size(), 2u);

    history.redo();
    history.redo();
    history.redo();
    EXPECT_EQ(shown, 3);
    // The steps 0 to 1 and 2 to 3 each add a notice; 1 to 2 adds none, as both directions were
    // already open.
    EXPECT_EQ(notices, (Notices{{true, true}, {false, true}, {true, true}, {true, false}}));
    history.redo();
    EXPECT_EQ(notices.size(), 4u);
}

TEST_F(History, AStrokeWhileBrowsingDropsTheRedoStates) {
    strokes(3);
    history.undo();
    history.undo();
    listen();
    strokes(1);
    // Two undos left the cursor at 1, so snapshots 2 and 3 go before stroke 4 is added behind
    // snapshot 1.
    EXPECT_EQ(listed(), (std::vector<int>{1, 4}));
    EXPECT_EQ(history.getIndex(), 2);
    EXPECT_EQ(notices, (Notices{{true, false}}));
}

TEST_F(History, TheLimitKeepsTheLatestTenAndUndoEndsOnAnEmptyCanvas) {
    listen();
    strokes(12);
    // Twelve strokes against a limit of ten push out the two oldest, 1 and 2, while the cursor
    // stays at the end of the list.
    EXPECT_EQ(listed(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(history.getIndex(), 10);
    EXPECT_EQ(notices, (Notices{{true, false}}));
    for (int i = 0; i < 10; ++i) {
        history.undo();
    }
    // The tenth undo goes below the oldest kept snapshot, 3. It clears the canvas, although
    // strokes 1 and 2 were once on it.
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(history.canUndo());
}

// The buttons must never offer an undo the list can no longer give.
TEST_F(History, EmptyingTheListNotifiesOnlyWhenAvailabilityChanges) {
    strokes(2);
    listen();
    shown = 9;
    // With false, update empties the list instead of recording, so the 9 on the surface never
    // becomes a snapshot.
    history.update(false);
    EXPECT_TRUE(history.getList().empty());
    EXPECT_EQ(history.getIndex(), 0);
    EXPECT_EQ(notices, (Notices{{false, false}}));
    history.update(false);
    history.clear();
    EXPECT_EQ(notices.size(), 1u) << "an empty list emptied again changes nothing";

    // After two undos only redo is open, {false, true}, so clearing must still be reported even
    // though undo was already closed.
    strokes(2);
    history.undo();
    history.undo();
    notices.clear();
    history.clear();
    EXPECT_EQ(notices, (Notices{{false, false}})) << "redo states dropped";
}

TEST_F(History, ALimitOfZeroNeverRecordsNorNotifies) {
    // append puts an image in the list without moving the cursor. That image must survive the
    // later strokes, which shows that a zero limit neither records nor trims.
    history.append({Image::create(1, 1)});
    history.setLength(0);
    listen();
    strokes(3);
    EXPECT_EQ(history.getList().size(), 1u);
    EXPECT_EQ(history.getIndex(), 0);
    EXPECT_TRUE(notices.empty());
}

TEST_F(History, DroppingARangeClampsItsTopAndRejectsNegativeStarts) {
    strokes(4);
    // Positions count from 0 and both ends are included. The top, 5, is cut to 3, so snapshots 3
    // and 4 go and the cursor falls from 4 to 2.
    history.remove(5, 2);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    EXPECT_EQ(history.getIndex(), 2);
    // Treating -1 as 0 would drop positions 0 and 1, which is the whole list; the call is refused
    // instead.
    history.remove(-1, 1);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    // Position 2 is just past the end of two snapshots, so nothing goes.
    history.removeFrom(2);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    history.removeFrom(1);
    EXPECT_EQ(listed(), (std::vector<int>{1}));
    EXPECT_EQ(history.getIndex(), 1);
    history.clear();
    EXPECT_TRUE(history.getList().empty());
    EXPECT_EQ(history.getIndex(), 0);
}

TEST_F(History, DroppingBelowTheCursorOnlyClampsIt) {
    strokes(4);
    history.undo(); // at 3 of 4
    // The cursor is not shifted along with the images. It stays at 3, which was the snapshot of
    // stroke 3 and is now that of stroke 4.
    history.remove(0, 0);
    EXPECT_EQ(listed(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(history.getIndex(), 3);
}

TEST_F(History, HandedOverImagesOutliveTheCallersListAndLoadShowsThem) {
    {
        std::vector<Ptr<Image>> handed;
        for (uint8_t v : {7, 8}) {
            handed.push_back(Image::create(1, 1));
            handed.back()->getData()[0] = v;
        }
        history.append(std::move(handed));
    }
    // append left the cursor at 0, so it is placed by hand. The load that follows shows the first
    // image but leaves the cursor at 2, which is why undo is open and redo is not.
    history.setIndex(2);
    history.load(1);
    EXPECT_EQ(shown, 7);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST_F(History, LoadingAPositionOutsideTheListChangesNothing) {
    strokes(2);
    test::LogCapture log;
    shown = 5;
    // Positions for load count from 1, so with two snapshots 0 and 3 are the nearest ones outside.
    // Each refused call logs one message.
    history.load(0);
    history.load(3);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(log.count("no snapshot at history position"), 2u);
}
