/*
 * Checks how command-line arguments become an Options value or a refusal with a message. Most
 * tests go through a small helper that calls CommandLine::parse and hands back its optional
 * options, plus the error text when a test asks for it. Accepted input is checked field by field;
 * refused input must yield no options and a message containing an expected phrase. The usage text
 * is checked separately, by searching it for fixed pieces.
 */
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

using desktop::CommandLine;
using desktop::Options;

namespace {

// The error is copied out whether or not parsing succeeded, so a caller that expects success can
// leave the pointer null.
std::optional<Options> parse(std::vector<std::string> args, std::string* error = nullptr) {
    auto r = CommandLine::parse(args);
    if (error) {
        *error = r.error;
    }
    return r.options;
}

TEST(CommandLine, TheWindowIsTheDefaultAt1024x768) {
    auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->mode, Options::Mode::Window);
    EXPECT_EQ(o->width, 1024);
    EXPECT_EQ(o->height, 768);
    EXPECT_FALSE(o->fullscreen);
    EXPECT_FALSE(o->demo);
    EXPECT_EQ(o->renderer, Options::Renderer::Software);
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    // Both "--name value" and "--name=value" appear here. Two values have rules of their own: "FR"
    // must come back as "fr", and a lone "-" must be taken as the script path, not as an option.
    auto o = parse({"--headless", "--size", "1280x800", "--lang=FR", "--data-dir", "/tmp/d",
                    "--resources=/r", "--script", "-", "--screenshot", "a.png",
                    "--dump-scene=a.json", "--host-log", "a.jsonl"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->mode, Options::Mode::Headless);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 800);
    EXPECT_EQ(o->language, "fr");
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->resourceDir, "/r");
    EXPECT_EQ(o->scriptPath, "-");
    EXPECT_EQ(o->screenshotPath, "a.png");
    EXPECT_EQ(o->dumpScenePath, "a.json");
    EXPECT_EQ(o->hostLogPath, "a.jsonl");

    // These switches need a separate parse because --fullscreen, --record and --kiosk are refused
    // together with --headless.
    o = parse({"--fullscreen", "--record", "s.json", "--demo", "--kiosk", "--verbose", "--renderer",
               "gles2"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->renderer, Options::Renderer::Gles2);
    EXPECT_EQ(parse({"--renderer=software"})->renderer, Options::Renderer::Software);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_TRUE(o->demo);
    EXPECT_TRUE(o->kiosk);
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->recordPath, "s.json");
    // Help and version decide the mode even when other valid options come before them.
    EXPECT_EQ(parse({"--size", "800x600", "--help"})->mode, Options::Mode::Help);
    EXPECT_EQ(parse({"--kiosk", "--version"})->mode, Options::Mode::Version);
}

// The phrase in says need only occur somewhere in the error, so wording around it may change
// freely.
struct Wrong {
    std::vector<std::string> args;
    std::string says;
};

TEST(CommandLine, RefusesMistakesWithAClearReason) {
    // The size rows cover a missing height, a zero, a third number, a width that is too large and
    // a negative one. --headless and --script are each refused alone, since each requires the
    // other.
    const Wrong cases[] = {
        {{"--sise", "800x600"}, "unknown option --sise"},
        {{"picture.png"}, "unexpected argument \"picture.png\""},
        {{"--size"}, "--size needs a value"},
        {{"--size", "800"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x600"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "99999x600"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "-800x600"}, "--size needs WIDTHxHEIGHT"},
        {{"--lang", "french"}, "--lang needs a language code"},
        {{"--lang", "f1"}, "--lang needs a language code"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--renderer", "vulkan"}, "--renderer needs software or gles2"},
        {{"--data-dir="}, "--data-dir needs a non-empty value"},
        {{"--headless"}, "--headless needs --script"},
        {{"--script", "s.json"}, "--script runs headless"},
        {{"--headless", "--script", "s.json", "--record", "r.json"}, "--record needs the window"},
        {{"--headless", "--script", "s.json", "--fullscreen"}, "--fullscreen needs the window"},
        {{"--headless", "--script", "s.json", "--kiosk"}, "--kiosk needs the window"},
        {{"--version=2"}, "--version takes no value"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Printing args[0] relies on every row having at least one argument.
        EXPECT_FALSE(parse(c.args, &error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace

TEST(CommandLine, HelpNamesTheWindowsGesturesKeysAndEveryExitCode) {
    std::string help = CommandLine::usage();
    // The exit codes are matched with their line break, two-space indent and two trailing spaces,
    // so a stray digit elsewhere in the help cannot satisfy the check. Changing that layout breaks
    // this test.
    for (const char* item : {"Ctrl + drag", "Ctrl + wheel", "Ctrl + 0", "Ctrl + Z", "Ctrl + Y",
                             "Escape", "F11", "\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "}) {
        EXPECT_NE(help.find(item), std::string::npos) << item;
    }
}
