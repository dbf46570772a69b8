// The board's saved state as one file: the drawing, the undo snapshots and the small
// state that goes with them (history position, open module and its exercise, tool),
// checked as a whole when it is read back, so a damaged file is refused rather than
// half restored.
#pragma once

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
    // The drawing first, then the snapshots, oldest first.
    static std::vector<uint8_t> encode(const BoardState& state, const std::vector<Png>& pictures);

    struct Contents {
        BoardState state;
        engine::Ptr<engine::Image> drawing;
        std::vector<engine::Ptr<engine::Image>> snapshots;
        // The bytes each picture was decoded from, drawing first.
        std::vector<Png> pngs;
    };
    // Empty, with the reason, unless the bytes are a whole, intact state whose numbers
    // make sense together.
    static std::optional<Contents> decode(const std::vector<uint8_t>& bytes, std::string& error);
};
