/*
 * Feeds mouse, Ctrl and touch screen events to an InputMapper and checks the finger events it
 * gives out. The mapper reports through a callback that appends to one list, so each test compares
 * the whole sequence and also catches extra or misplaced events. The mouse is finger 0, and its
 * mirrored partner under Ctrl is finger 1.
 */
#include "desktop/InputMapper.h"

#include <gtest/gtest.h>
#include <vector>

using desktop::InputMapper;
using engine::Vec2;
using Phase = InputMapper::Phase;

namespace {

struct Event {
    Phase phase;
    int id;
    Vec2 p;
    // Comparing whole lists of events needs this; points are compared exactly, which works as the
    // tests use whole numbers.
    bool operator==(const Event&) const = default;
};

class Mapping : public ::testing::Test {
protected:
    // Declared before the mapper, so the list exists for as long as the callback may write to it.
    std::vector<Event> events;
    InputMapper mapper{[this](Phase ph, int id, Vec2 p) { events.push_back({ph, id, p}); }};
};

TEST_F(Mapping, TheMouseIsFingerZeroOnlyWhileItsButtonIsDown) {
    mapper.mouseMove({1, 1});
    mapper.mouseDown({10, 20}, false);
    mapper.mouseMove({15, 25});
    mapper.mouseUp({15, 25});
    mapper.mouseMove({40, 40});
    EXPECT_EQ(events, (std::vector<Event>{{Phase::Down, 0, {10, 20}},
                                          {Phase::Move, 0, {15, 25}},
                                          {Phase::Up, 0, {15, 25}}}));
}

// The centre is where Ctrl went down, (100, 100), not where the mouse did. A point is mirrored as
// twice the centre minus itself: (130, 90) gives (70, 110). Letting go of Ctrl lifts finger 1 at
// its last place, and finger 0 carries on alone.
TEST_F(Mapping, CtrlAddsAFingerMirroredAboutWhereItWentDown) {
    mapper.ctrlChanged(true, {100, 100});
    mapper.mouseDown({110, 100}, true);
    mapper.mouseMove({130, 90});
    mapper.ctrlChanged(false, {130, 90});
    mapper.mouseMove({140, 90});
    mapper.mouseUp({140, 90});
    EXPECT_EQ(events, (std::vector<Event>{{Phase::Down, 0, {110, 100}},
                                          {Phase::Down, 1, {90, 100}},
                                          {Phase::Move, 0, {130, 90}},
                                          {Phase::Move, 1, {70, 110}},
                                          {Phase::Up, 1, {70, 110}},
                                          {Phase::Move, 0, {140, 90}},
                                          {Phase::Up, 0, {140, 90}}}));
}

TEST_F(Mapping, ScreenFingersGetIdsOfTheirOwnAndAllCancelTogether) {
    mapper.fingerDown(5, 0, {1, 1});
    mapper.fingerDown(5, 1, {2, 2});
    mapper.fingerUp(5, 0, {1, 1});
    // Ids 1 and 2 went to the first two fingers and 1 was freed, so finger 0 of device 6 becomes
    // 1. Id 0 stays with the mouse.
    mapper.fingerDown(6, 0, {3, 3}); // reuses the freed id
    mapper.mouseDown({4, 4}, false);
    EXPECT_EQ(mapper.fingersDown(), 3u);
    events.clear();
    mapper.cancelAll();
    EXPECT_EQ(mapper.fingersDown(), 0u);
    EXPECT_EQ(events, (std::vector<Event>{{Phase::Cancel, 0, {4, 4}},
                                          {Phase::Cancel, 2, {2, 2}},
                                          {Phase::Cancel, 1, {3, 3}}}));
    // A cancelled finger may still move on the screen, but it must give no more events.
    mapper.fingerMove(5, 1, {9, 9});
    EXPECT_EQ(events.size(), 3u);
}

} // namespace
