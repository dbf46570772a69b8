// The drawing log kept beside a saved slot's picture, in a file of its own; the slot's
// picture and thumbnail files are untouched by it. The two files cannot be replaced
// together, so the log names the picture it was made for (its length and last bytes,
// which in a PNG hold the checksums of its pixels): a log left from an earlier drawing,
// by a save killed between the two writes or a log that could not be written, is never
// shown as the replay of the slot's new picture.
#pragma once

#include "canvas/DrawingLog.h"

#include <optional>
#include <string>

namespace SlotDrawingLog {

// "SETTINGS_SAVE_" + slot + ".drawinglog" in the writable directory.
std::string path(int slot);
// Writes the log for the picture the slot now holds; without a log, removes a log an
// earlier save left there, so that no slot replays a drawing other than its own. False
// on failure.
bool store(int slot, const DrawingLog* log);
// Empty, with a log line saying why, when the slot has no log, it is damaged or it was
// made for another picture.
std::optional<DrawingLog> load(int slot);
// A log made for the slot's picture is there (it may still be damaged).
bool exists(int slot);

} // namespace SlotDrawingLog
