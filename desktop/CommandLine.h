// The tabrio command line: window mode by default, headless scripted sessions with
// --headless; every mistake gives one clear message (the program exits with code 2).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
    enum class Mode { Window, Headless, Help, Version };
    Mode mode = Mode::Window;
    // Frame size in pixels (window mode: the window's size in points before high-DPI
    // scaling).
    int width = 1024;
    int height = 768;
    bool fullscreen = false;
    // Full screen, the keyboard kept, closing only past the parental gate (window mode;
    // also from the configuration files).
    bool kiosk = false;
    // The app's debug lines on standard error too.
    bool verbose = false;
    // Device language override ("fr", "en"); empty: the system's.
    std::string language;
    // Writable directory; empty: the desktop default.
    std::string dataDir;
    // Resource root; empty: $TABRIO_RESOURCES, else the installed or the build's ones.
    std::string resourceDir;
    // Headless: the session script, "-" for standard input.
    std::string scriptPath;
    // Written when the session ends (window mode: when the window closes).
    std::string screenshotPath;
    std::string dumpScenePath;
    // JSON lines of every outward call, written as they happen.
    std::string hostLogPath;
    // Window mode: what the user did, as a script that replays headless.
    std::string recordPath;
    // Shows the small demo scene instead of the board (checks the host on its own).
    bool demo = false;
    // What draws the frames: the CPU reference, or OpenGL ES 2.
    enum class Renderer { Software, Gles2 };
    Renderer renderer = Renderer::Software;
};

struct CommandLineResult {
    std::optional<Options> options; // empty when the command line is wrong
    std::string error;              // why, in one line
};

class CommandLine {
public:
    static constexpr int MAX_FRAME_SIDE = 8192;

    // `args` without the program name.
    static CommandLineResult parse(const std::vector<std::string>& args);
    static std::string usage();
};

} // namespace desktop
