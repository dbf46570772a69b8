// The drawing log kept beside a saved slot's picture, in a file of its own; the slot's
// picture and thumbnail files are untouched by it.
#pragma once

#include "canvas/DrawingLog.h"

#include <optional>
#include <string>

namespace SlotDrawingLog {

// "SETTINGS_SAVE_" + slot + ".drawinglog" in the writable directory.
std::string path(int slot);
// Writes the log for a slot just saved; without a log, removes a log an earlier save
// left there, so that no slot replays a drawing other than its own. False on failure.
bool store(int slot, const DrawingLog* log);
// Empty, with a log line saying why, when the slot has no log or it is damaged.
std::optional<DrawingLog> load(int slot);
bool exists(int slot);

} // namespace SlotDrawingLog
