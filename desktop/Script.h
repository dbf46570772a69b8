// Session scripts: a JSON object {"steps": [...]} of touches, waits, host reports and
// captures. A script is checked as a whole before it runs; the first fault is reported
// with its step number.
#pragma once

#include "engine/core/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct ScriptStep {
    enum class Kind {
        Down,
        Move,
        Up,
        Cancel,
        Wait,
        Focus,
        Background,
        LoseContext,
        Screenshot,
        DumpScene
    };
    Kind kind = Kind::Wait;
    // Touches: the finger and where it is, in board-screen points (y up).
    int id = 0;
    engine::Vec2 point;
    // Wait.
    double seconds = 0;
    // Focus (true: the window has focus) and background (true: entering it).
    bool value = false;
    // Screenshot and scene dump.
    std::string path;

    static const char* kindName(Kind kind);
    bool isTouch() const { return kind <= Kind::Cancel; }
};

class Script {
public:
    // Longest wait one step may ask for, in seconds.
    static constexpr double MAX_WAIT = 3600;
    // A touch may land off the board (a finger sliding past its edge) by at most the
    // board's own size; the board is never larger than the app's design size.
    static constexpr engine::Size LARGEST_BOARD{1024, 768};
    // An hour of recorded touches is a few megabytes; nesting deeper than a step's
    // object inside the steps array is never needed.
    static constexpr size_t MAX_BYTES = 64 << 20;
    static constexpr unsigned MAX_DEPTH = 8;

    // Empty, with `error` saying where and what, when the text is not a valid script.
    static std::optional<Script> parse(const std::string& json, std::string& error);
    // Reads a file, or standard input for "-".
    static std::optional<Script> load(const std::string& path, std::string& error);

    const std::vector<ScriptStep>& steps() const { return steps_; }
    void add(ScriptStep step) { steps_.push_back(std::move(step)); }
    // One step a line, so recorded sessions read and diff well.
    std::string toJson() const;

private:
    std::vector<ScriptStep> steps_;
};

} // namespace desktop
