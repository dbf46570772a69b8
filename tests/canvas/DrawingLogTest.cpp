// The drawing log's file form: what is written comes back exactly, and damage of any kind
// is refused as a whole.
#include "canvas/DrawingLog.h"

#include <functional>
#include <gtest/gtest.h>

using Event = DrawingLog::Event;
using Kind = DrawingLog::Kind;

namespace {

// Builds one configuration followed by eight events, so that a round trip covers events with and
// without a finger and a point.
DrawingLog sample() {
    DrawingLog log(1024, 768);
    Event config;
    config.kind = Kind::Config;
    config.config = {{255, 0, 12}, 6.5f, 75.0f, 30.0f, 140, true, true, false, false};
    log.add(config);
    const Kind kinds[] = {Kind::Began, Kind::Moved,        Kind::Ended, Kind::Undo,
                          Kind::Redo,  Kind::HistoryReset, Kind::Began, Kind::EndedUnrecorded};
    uint32_t time = 0;
    for (Kind kind : kinds) {
        Event e;
        e.kind = kind;
        // The running sum is advanced and stored in one go, giving 17, 34 and so on up to 136, so
        // events that changed places would not compare equal.
        e.time = time += 17;
        // Undo, redo and history reset are not tied to a touch, so their finger and point keep the
        // default values.
        if (kind != Kind::Undo && kind != Kind::Redo && kind != Kind::HistoryReset) {
            e.finger = 3;
            // Not representable in short decimal: the bits must survive.
            e.point = {100.1f / 3, 700.7f / 7};
        }
        log.add(e);
    }
    return log;
}

} // namespace

TEST(DrawingLog, GivesBackExactlyWhatWasWritten) {
    DrawingLog log = sample();
    std::string error;
    auto back = DrawingLog::decode(log.encode(), error);
    // Stops the test here on failure, since the next line dereferences the result.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, log);
    // A log without events is still valid and has to keep its size.
    auto empty = DrawingLog::decode(DrawingLog(8, 4).encode(), error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->getWidth(), 8);
    EXPECT_TRUE(empty->empty());
}

TEST(DrawingLog, RefusesAnyDamageAsAWhole) {
    using Bytes = std::vector<uint8_t>;
    // The damaging functions capture this by reference and work on copies, so each case starts
    // from the same intact bytes.
    const Bytes good = sample().encode();
    auto flipped = [&](size_t at) {
        Bytes b = good;
        // Flipping a bit with XOR changes the byte whatever it held, so the damage is real at any
        // position.
        b[at] ^= 0x20;
        return b;
    };
    struct Case {
        const char* what;
        std::function<Bytes()> damage;
    } cases[] = {
        {"empty", [] { return Bytes{}; }},
        {"cut short", [&] { return Bytes(good.begin(), good.end() - 20); }},
        {"one byte more",
         [&] {
             Bytes b = good;
             // A trailing newline looks harmless in a text form, but the bytes must end exactly
             // where the log does.
             b.push_back('\n');
             return b;
         }},
        {"another format", [&] { return flipped(0); }},
        {"a flipped bit in an event", [&] { return flipped(good.size() / 2); }},
        {"a flipped checksum", [&] { return flipped(good.size() - 3); }},
        {"a board of no size",
         [&] {
             std::string text = "tabrio drawing log 1\nsize 0 768\nevents 0\n\nend 0\n";
             return Bytes(text.begin(), text.end());
         }},
        {"more events than bytes",
         [&] {
             // The header promises 1999999 events and none follow, so the count cannot be taken at
             // its word.
             std::string text = "tabrio drawing log 1\nsize 8 8\nevents 1999999\n\nend 0\n";
             return Bytes(text.begin(), text.end());
         }},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the check
        // for this one.
        std::string error;
        EXPECT_FALSE(DrawingLog::decode(c.damage(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
