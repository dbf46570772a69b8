/*
 * Turns the argument list into an Options value or a one-line error. A single pass splits each
 * argument into a name and perhaps a value, then stores it or stops at the first mistake. Rules
 * that involve several options are checked only after that pass, so the order of the arguments
 * does not matter to them. Help and version requests return before those checks.
 */
#include "desktop/CommandLine.h"

#include <cctype>
#include <charconv>
#include <map>

namespace desktop {
namespace {

// The number must fill the whole text: "800px" stops at the p and "" has no digits, so both fail.
// The range check comes after the conversion, so `out` may already hold a refused number such as
// 9000.
bool parseSide(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 1 &&
           out <= CommandLine::MAX_FRAME_SIDE;
}

bool parseSize(const std::string& text, int& w, int& h) {
    // Splits at the first x: "1024x768" gives 1024 and 768, while "1x2x3" leaves "2x3" for the
    // height, which parseSide refuses. The width may be stored before the height fails; parse()
    // then drops the options altogether.
    size_t x = text.find('x');
    return x != std::string::npos && parseSide(std::string_view(text).substr(0, x), w) &&
           parseSide(std::string_view(text).substr(x + 1), h);
}

// Two letters, as the device reports its language ("fr", "en").
bool isLanguageCode(const std::string& s) {
    if (s.size() != 2) {
        return false;
    }
    for (char c : s) {
        // The cast matters: a plain char may be negative for bytes above 127, and std::isalpha is
        // undefined for such values.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Empty options mark the failure, so a caller never sees a half-filled Options.
CommandLineResult fail(std::string message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

CommandLineResult CommandLine::parse(const std::vector<std::string>& args) {
    Options o;
    bool headless = false;
    bool help = false;
    bool version = false;
    // Options that simply store a string. The pointers lead into `o`, so a value found through
    // this map lands directly in the result; a new option of this kind needs an entry here and a
    // line in usage().
    std::map<std::string, std::string*> paths = {
        {"--data-dir", &o.dataDir},         {"--resources", &o.resourceDir},
        {"--script", &o.scriptPath},        {"--screenshot", &o.screenshotPath},
        {"--dump-scene", &o.dumpScenePath}, {"--host-log", &o.hostLogPath},
        {"--record", &o.recordPath},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only names starting with two dashes are split, and at the first equals sign, so
        // "--data-dir=/a=b" keeps "/a=b" as its value.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // An option that takes a value must be known here before its branch below runs, because
        // those branches read `*value` without checking it.
        bool takesValue =
            paths.count(name) || name == "--size" || name == "--lang" || name == "--renderer";
        if (takesValue && !value) {
            if (i + 1 >= args.size()) {
                return fail(name + " needs a value");
            }
            // Moves past the value so that the loop does not read it as an option. The argument is
            // taken whatever it looks like, which lets "--script -" name standard input.
            value = args[++i];
        } else if (!takesValue && value) {
            return fail(name + " takes no value");
        }

        if (name == "--help" || name == "-h") {
            help = true;
        } else if (name == "--version") {
            version = true;
        } else if (name == "--kiosk") {
            o.kiosk = true;
        } else if (name == "--verbose") {
            o.verbose = true;
        } else if (name == "--headless") {
            headless = true;
        } else if (name == "--fullscreen") {
            o.fullscreen = true;
        } else if (name == "--demo") {
            o.demo = true;
        } else if (name == "--size") {
            if (!parseSize(*value, o.width, o.height)) {
                return fail("--size needs WIDTHxHEIGHT in pixels, each 1 to " +
                            std::to_string(MAX_FRAME_SIDE) + " (for example 1024x768), not \"" +
                            *value + "\"");
            }
        } else if (name == "--lang") {
            if (!isLanguageCode(*value)) {
                return fail("--lang needs a language code such as fr or en, not \"" + *value +
                            "\"");
            }
            // Stored in lower case, so "FR" and "fr" select the same language.
            o.language = lower(*value);
        } else if (name == "--renderer") {
            // The names are matched exactly; "Software" with a capital is refused.
            if (*value == "software") {
                o.renderer = Options::Renderer::Software;
            } else if (*value == "gles2") {
                o.renderer = Options::Renderer::Gles2;
            } else {
                return fail("--renderer needs software or gles2, not \"" + *value + "\"");
            }
        } else if (auto it = paths.find(name); it != paths.end()) {
            // An empty string in these fields means the option was not given, so "--data-dir=" is
            // refused rather than silently falling back to the default.
            if (value->empty()) {
                return fail(name + " needs a non-empty value");
            }
            *it->second = *value;
        } else if (name.rfind("-", 0) == 0) {
            return fail("unknown option " + name);
        } else {
            return fail("unexpected argument \"" + name + "\"");
        }
    }

    // Help wins when both are asked for. Returning here lets "--headless --help" succeed without a
    // script, though a mistake found in the loop has already failed.
    if (help || version) {
        o.mode = help ? Options::Mode::Help : Options::Mode::Version;
        return {o, {}};
    }
    if (headless) {
        if (o.scriptPath.empty()) {
            return fail("--headless needs --script FILE (or --script - for standard input)");
        }
        // The explicit std::pair in the first entry fixes the type for the second, which is a bare
        // braced list.
        for (auto [set, option] : {std::pair{o.fullscreen, "--fullscreen"}, {o.kiosk, "--kiosk"}}) {
            if (set) {
                return fail(std::string(option) +
                            " needs the window; it cannot go with --headless");
            }
        }
        if (!o.recordPath.empty()) {
            return fail("--record needs the window; it cannot go with --headless");
        }
        // The mode changes only once every conflict is ruled out; otherwise it keeps its default,
        // Window.
        o.mode = Options::Mode::Headless;
    } else if (!o.scriptPath.empty()) {
        return fail("--script runs headless: add --headless");
    }
    return {o, {}};
}

// The text is fixed, so the frame size, the option names and the renderer names in it have to be
// kept in step with Options and parse() by hand.
std::string CommandLine::usage() {
    return R"(Usage:
  tabrio [--size WxH] [--fullscreen] [--kiosk] [--lang xx] [--data-dir DIR]
         [--resources DIR] [--record FILE] [--screenshot OUT.png] [--dump-scene OUT.json]
         [--host-log OUT.jsonl] [--renderer software|gles2] [--demo] [--verbose]
  tabrio --headless --script FILE|- [--size WxH] [--lang xx] [--data-dir DIR]
         [--resources DIR] [--screenshot OUT.png] [--dump-scene OUT.json] [--host-log OUT.jsonl]
         [--renderer software|gles2] [--demo] [--verbose]
  tabrio --version | --help

Opens the chalkboard in a window, or runs a session script without a display.

  --size WxH          frame size in pixels (default 1024x768)
  --fullscreen        fill the screen (window mode)
  --kiosk             fill the screen, keep the keyboard, and close only past the
                      parental gate (window mode; also "kiosk = true" in
                      /etc/tabrio.conf or ~/.config/tabrio/tabrio.conf)
  --lang xx           device language, such as fr or en (default: the system's)
  --data-dir DIR      where drawings and settings are kept
                      (default: $XDG_DATA_HOME/tabrio, else ~/.local/share/tabrio)
  --resources DIR     where pictures, fonts, sounds and texts are found (default:
                      $TABRIO_RESOURCES, else ../share/tabrio beside the program,
                      else the build's resources when run from the build)
  --record FILE       write what the user does as a script that replays headless
  --renderer NAME     what draws the frames: software (the default) or gles2
                      (OpenGL ES 2; headless through EGL without a display)
  --demo              show a small demo scene instead of the board
  --headless          run without a window; needs --script
  --script FILE|-     the session script (JSON); - reads standard input
  --screenshot OUT    write the last frame as PNG when the session ends
  --dump-scene OUT    write the scene graph as JSON when the session ends
  --host-log OUT      write every call to the host as JSON lines
  --verbose           also print the app's debug lines
  --version           print the version
  --help              show this text

In the window:
  mouse drag          draw with the chalk, wipe with the sponge; a press acts as a
                      finger on the board, its tools and its menus
  Ctrl + drag         pinch with two fingers, mirrored about where Ctrl went down
                      (zooms the board in zoom mode)
  Ctrl + wheel, Ctrl + plus / minus
                      zoom in or out about the pointer, in zoom mode
  Ctrl + 0            back to the whole board at 1:1
  Ctrl + Z            undo; Ctrl + Shift + Z or Ctrl + Y redo (when undo is on)
  Escape              close the topmost menu or dialog, as a tap outside it does;
                      with none open, leave fullscreen
  F11                 fullscreen on or off
  The window can be resized (640 x 480 at least); the board is laid out again.

Exit codes:
  0  the session ended normally
  1  the session failed (the app could not start, no resources, or an output could
     not be written)
  2  wrong command line, session script or configuration file
  3  no window could be opened (no display)
  4  these drawings are already open in another Tabrio
)";
}

} // namespace desktop
