// The board's saved state as one file: the drawing, the undo snapshots and the small
// state that goes with them (history position, open module and its exercise, tool) and
// the log of how the drawing was made, if it has one, checked as a whole when it is read
// back, so a damaged file is refused rather than half restored. Only where the damage
// lies in the log, by the log's own check, are the pictures, whole by theirs, taken.
#pragma once

#include "canvas/DrawingLog.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "modules/ModuleExercise.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct BoardState {
    // A MenuModules::ModuleType; 0 when no module is open.
    int moduleType = 0;
    // The standing chalk stick; SPONGE when the sponge is the tool.
    static constexpr int SPONGE = -1;
    int chalkIndex = 0;
    // Snapshots making up the drawing (0 without undo or at its start).
    int historyIndex = 0;
    // What the open module shows; its kind is moduleType. Checked by the module when
    // it is shown again, not by the file: an exercise that makes no sense costs only
    // the exercise.
    ModuleExercise exercise;
    bool operator==(const BoardState&) const = default;
};

class BoardStateFile {
public:
    static constexpr char FILE_NAME[] = "BoardState.tabrio";
    // Most snapshots a file may hold, beside the drawing.
    static constexpr int MAX_SNAPSHOTS = 10;

    // Encoded PNG bytes, shared between threads without copying.
    using Png = std::shared_ptr<const std::vector<uint8_t>>;
    using LogBytes = std::shared_ptr<const std::vector<uint8_t>>;
    // The drawing first, then the snapshots, oldest first; the encoded drawing log, if any.
    static std::vector<uint8_t> encode(const BoardState& state, const std::vector<Png>& pictures,
                                       const LogBytes& log = nullptr);

    struct Contents {
        BoardState state;
        engine::Ptr<engine::Image> drawing;
        std::vector<engine::Ptr<engine::Image>> snapshots;
        // The bytes each picture was decoded from, drawing first.
        std::vector<Png> pngs;
        // Empty when the file has none or its own check refuses it; the board stays.
        std::optional<DrawingLog> log;
        // The file's check failed, but its log part was damaged and every picture is a
        // whole PNG: the board without its log. The file itself is damaged all the same.
        bool logLost = false;
    };
    // Empty, with the reason, unless the bytes are a whole, intact state whose numbers
    // make sense together, or one whose only damage is to its drawing log (logLost, the
    // reason given too).
    static std::optional<Contents> decode(const std::vector<uint8_t>& bytes, std::string& error);
};
