/*
 * Passes JSON text to Script::parse and checks both outcomes: a refusal that leaves a message in
 * the caller's error string, or a script whose steps hold the values written. Accepted scripts
 * also go through toJson and parse again, and the two texts must match, so that a script written
 * out can be replayed unchanged. The refusals cover broken JSON, wrong fields and ranges, fingers
 * used out of order, and text too deep or too long.
 */
#include "desktop/Script.h"

#include <gtest/gtest.h>

using desktop::Script;
using desktop::ScriptStep;

namespace {

// Both pointers are borrowed, so any string they come from must outlive the table. The second is a
// fragment looked for anywhere in the error, not the whole message.
struct Malformed {
    const char* json;
    const char* says;
};

TEST(Script, AMalformedScriptIsRefusedWithItsStepNumber) {
    // Numbers fail at different stages: 1e400 overflows a double and is refused as JSON, while
    // 1e39 fits a double and is refused by the range of x. Finger state carries from step to step:
    // in the three-step row, down then up releases finger 0, so the cancel is refused as step 3.
    const Malformed cases[] = {
        {R"({"steps": [)", "not valid JSON: "},
        {R"({"steps": [{"do":"down","id":0,"x":1e400,"y":2}]})", "not valid JSON: Number too big"},
        {R"({"steps": [{"do":"wait","seconds":NaN}]})", "not valid JSON: "},
        {R"({"steps": [[[[[[[[[]]]]]]]]]})", "not valid JSON: nested more than 8 levels"},
        {R"([])", "a script is a JSON object with a \"steps\" array"},
        {R"({"steps": {}})", "a script is a JSON object with a \"steps\" array"},
        {R"({"steps": [], "speed": 2})", "unknown field \"speed\""},
        {R"({"steps": [1]})", "step 1: must be an object"},
        {R"({"steps": [{"id":0}]})", "step 1: \"do\" is missing"},
        {R"({"steps": [{"do":"wait","seconds":1},{"do":"jump"}]})",
         "step 2: \"do\" must be one of down, move, up, cancel, wait"},
        {R"({"steps": [{"do":"down","id":0,"x":1}]})", "step 1: \"y\" is missing"},
        {R"({"steps": [{"do":"down","id":0,"x":"1","y":2}]})", "step 1: \"x\" must be a number"},
        {R"({"steps": [{"do":"down","id":0,"x":1e39,"y":2}]})",
         "step 1: \"x\" must be a number from -1024 to 2048"},
        {R"({"steps": [{"do":"down","id":0,"x":-1024.5,"y":2}]})", "step 1: \"x\" must be"},
        {R"({"steps": [{"do":"down","id":0,"x":1,"y":1537}]})",
         "step 1: \"y\" must be a number from -768 to 1536"},
        {R"({"steps": [{"do":"down","id":-1,"x":1,"y":2}]})", "step 1: \"id\" must be a whole"},
        {R"({"steps": [{"do":"down","id":0.5,"x":1,"y":2}]})", "step 1: \"id\" must be a whole"},
        {R"({"steps": [{"do":"down","id":0,"x":1,"y":2,"z":3}]})",
         "step 1: unknown field \"z\" for \"down\""},
        {R"({"steps": [{"do":"down","id":0,"x":1,"y":2},{"do":"down","id":0,"x":1,"y":2}]})",
         "step 2: finger 0 is already down"},
        {R"({"steps": [{"do":"wait","seconds":0},{"do":"move","id":3,"x":1,"y":2}]})",
         "step 2: finger 3 is not down"},
        {R"({"steps": [{"do":"down","id":0,"x":1,"y":2},{"do":"up","id":0,"x":1,"y":2},
                       {"do":"cancel","id":0,"x":1,"y":2}]})",
         "step 3: finger 0 is not down"},
        {R"({"steps": [{"do":"wait","seconds":-1}]})", "step 1: \"seconds\" must be a number"},
        {R"({"steps": [{"do":"wait","seconds":1e9}]})", "step 1: \"seconds\" must be a number"},
        {R"({"steps": [{"do":"focus","value":1}]})", "step 1: \"value\" must be true or false"},
        {R"({"steps": [{"do":"screenshot","path":""}]})", "step 1: \"path\" must be a non-empty"},
        {R"({"steps": [{"do":"lose_context","now":true}]})", "step 1: unknown field \"now\""},
    };
    for (const auto& c : cases) {
        // A fresh string for each row, so that a message left by the row before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(Script::parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.json << "\n  said: " << error;
    }
}

TEST(Script, HostileTextIsRefusedWithoutExhaustingTheStackOrMemory) {
    // A parser that recursed once per bracket with no limit could run out of stack here, so the
    // depth has to be checked while parsing, not afterwards.
    const std::string deep =
        "{\"steps\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    // Leading spaces are legal in JSON and the object after them is a valid empty script, so the
    // length is the one reason to refuse this text.
    const std::string huge = std::string(Script::MAX_BYTES + 1, ' ') + "{\"steps\": []}";
    const Malformed cases[] = {
        {deep.c_str(), "nested more than 8 levels deep"},
        {huge.c_str(), "a script may hold at most 64 MB"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The text is not printed on failure, unlike in the test above, because it is huge.
        EXPECT_FALSE(Script::parse(c.json, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
    }
}

TEST(Script, AWrittenWaitReadsBackAsTheSameSeconds) {
    // Digits past a double's precision read as the nearest double, and its shortest text
    // reads back as the same one.
    std::string error;
    auto script = Script::parse(
        R"({"steps": [{"do":"wait","seconds":1.000000000000099999999999999999999999999905}]})",
        error);
    ASSERT_TRUE(script) << error;
    // Exact equality is right here: the two decimals differ by far less than the gap of about
    // 2.2e-16 between doubles just above 1, so they round to the same double.
    EXPECT_EQ(script->steps()[0].seconds, 1.0000000000001);
    auto again = Script::parse(script->toJson(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->toJson(), script->toJson());

    // Long runs of digits read as any other number.
    std::string zeros(3000, '0');
    // The value is 1e-3001, below the smallest positive double, so it becomes 0 and is accepted; a
    // number too big, such as 1e400, is an error instead.
    script = Script::parse(R"({"steps": [{"do":"wait","seconds":0.)" + zeros + "1}]}", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->steps()[0].seconds, 0.0);
}

TEST(Script, ANegativeZeroWritesAndReadsBackAsZero) {
    // A negative number too small to hold, or a written -0.0, is a zero whose text must
    // read back as itself.
    for (const char* x : {"-1e-9971", "-0.0"}) {
        std::string error;
        auto script = Script::parse(
            std::string(R"({"steps": [{"do":"down","id":0,"x":)") + x + R"(,"y":2}]})", error);
        ASSERT_TRUE(script) << error;
        auto again = Script::parse(script->toJson(), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->toJson(), script->toJson()) << x;
        // In C++ -0.0f equals 0.0f, so this checks the value and not its sign.
        EXPECT_EQ(again->steps()[0].point.x, 0.0f);
    }
}

TEST(Script, TouchesMayLandOffTheBoardByOneBoard) {
    std::string error;
    // The two points lie exactly on the limits, which shows that the bounds are inclusive; the
    // refused rows with -1024.5 and 1537 lie just past them.
    auto script = Script::parse(R"({"steps": [{"do":"down","id":0,"x":-1024,"y":1536},
                                              {"do":"up","id":0,"x":2048,"y":-768}]})",
                                error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->steps()[1].point, engine::Vec2(2048, -768));
}

TEST(Script, ReadsEveryKindOfStepAndWritesThemBack) {
    // Each finger goes down before it moves, lifts or is cancelled, or the parse would fail. The
    // last path holds escaped quotes, which toJson has to escape again for the second parse to
    // succeed.
    const char* json = R"({"steps": [
        {"do":"down","id":0,"x":120,"y":300.5},
        {"do":"move","id":0,"x":130,"y":310},
        {"do":"up","id":0,"x":130,"y":310},
        {"do":"down","id":7,"x":1,"y":2},
        {"do":"cancel","id":7,"x":1,"y":2},
        {"do":"wait","seconds":1.5},
        {"do":"focus","value":false},
        {"do":"background","value":true},
        {"do":"lose_context"},
        {"do":"screenshot","path":"a.png"},
        {"do":"dump_scene","path":"a \"b\".json"}
    ]})";
    std::string error;
    auto script = Script::parse(json, error);
    ASSERT_TRUE(script) << error;
    // Ends the test on a wrong count, because the lines below index up to s[10] with no bounds
    // check.
    ASSERT_EQ(script->steps().size(), 11u);
    const auto& s = script->steps();
    EXPECT_EQ(s[0].kind, ScriptStep::Kind::Down);
    // 300.5 has an exact float value, so the point can be compared without a tolerance.
    EXPECT_EQ(s[0].point, engine::Vec2(120, 300.5f));
    EXPECT_EQ(s[3].id, 7);
    EXPECT_EQ(s[4].kind, ScriptStep::Kind::Cancel);
    EXPECT_DOUBLE_EQ(s[5].seconds, 1.5);
    EXPECT_EQ(s[6].kind, ScriptStep::Kind::Focus);
    EXPECT_FALSE(s[6].value);
    EXPECT_TRUE(s[7].value);
    EXPECT_EQ(s[8].kind, ScriptStep::Kind::LoseContext);
    EXPECT_EQ(s[10].path, "a \"b\".json");

    auto again = Script::parse(script->toJson(), error);
    ASSERT_TRUE(again) << error << "\n" << script->toJson();
    EXPECT_EQ(again->toJson(), script->toJson());
    // Pins the written form itself: the order of the keys, no spaces, and 120 without a decimal
    // part. The comparison above would pass with any form that is merely stable.
    EXPECT_NE(script->toJson().find(R"({"do":"down","id":0,"x":120,"y":300.5})"),
              std::string::npos);
}

} // namespace
