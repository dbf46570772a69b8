/*
 * Keeps one encoded drawing log per save slot as a file in the writable directory, and reads it
 * back.
 */
#include "app/SlotDrawingLog.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <cstdio>

namespace SlotDrawingLog {

std::string path(int slot) {
    return engine::FileUtils::getInstance().getWritablePath() + "SETTINGS_SAVE_" +
           std::to_string(slot) + ".drawinglog";
}

bool store(int slot, const DrawingLog* log) {
    std::string file = path(slot);
    if (!log) {
        // Removing a file that is not there fails, yet the slot is then without a log as wanted,
        // so only a file still present counts as failure.
        return std::remove(file.c_str()) == 0 || !exists(slot);
    }
    std::vector<uint8_t> bytes = log->encode();
    return engine::FileUtils::writeFileAtomically(file, bytes.data(), bytes.size());
}

bool exists(int slot) {
    return engine::FileUtils::getInstance().isFileExist(path(slot));
}

std::optional<DrawingLog> load(int slot) {
    std::string file = path(slot);
    if (!exists(slot)) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes =
        engine::FileUtils::getInstance().getDataFromFile(file);
    // Stays as the reason when the file gives no bytes, since decode is not called then.
    std::string error = "unreadable";
    std::optional<DrawingLog> log = bytes ? DrawingLog::decode(*bytes, error) : std::nullopt;
    if (!log) {
        engine::log("No replay for slot %d: %s", slot, error.c_str());
    }
    return log;
}

} // namespace SlotDrawingLog
