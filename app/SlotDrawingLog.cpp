#include "app/SlotDrawingLog.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SlotDrawingLog {

namespace {

// Then the picture's mark and a newline, then the log's own bytes.
constexpr char HEADER[] = "tabrio slot log 1 ";
constexpr size_t HEADER_SIZE = sizeof HEADER - 1;
// A PNG ends with the checksum of its pixel data, its last data chunk's and its end chunk.
constexpr size_t TAIL_BYTES = 32;
// A mark is a length and the tail in hex: far shorter.
constexpr size_t LONGEST_HEADER = 128;

// The slot picture's length and last bytes; empty when there is no picture to read.
std::string pictureMark(int slot) {
    std::string png = Settings::saveGetImageFileName(slot, true, false, false);
    int fd = ::open(png.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string mark;
    struct stat st;
    uint8_t tail[TAIL_BYTES];
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= off_t(TAIL_BYTES) &&
        ::pread(fd, tail, TAIL_BYTES, st.st_size - off_t(TAIL_BYTES)) == ssize_t(TAIL_BYTES)) {
        mark = std::to_string(st.st_size) + " ";
        for (uint8_t byte : tail) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", byte);
            mark += hex;
        }
    }
    ::close(fd);
    return mark;
}

// Where the log's own bytes begin when the file was made for the slot's picture. A file
// from before logs named their picture is taken as it is.
std::optional<size_t> logStart(int slot, const std::vector<uint8_t>& bytes) {
    if (bytes.size() < HEADER_SIZE || !std::equal(HEADER, HEADER + HEADER_SIZE, bytes.begin())) {
        return 0;
    }
    auto end = std::find(bytes.begin() + HEADER_SIZE,
                         bytes.begin() + std::min(bytes.size(), LONGEST_HEADER), '\n');
    if (end == bytes.end() || *end != '\n') {
        return std::nullopt;
    }
    std::string mark(bytes.begin() + HEADER_SIZE, end);
    if (mark != pictureMark(slot)) {
        return std::nullopt;
    }
    return static_cast<size_t>(end - bytes.begin()) + 1;
}

} // namespace

std::string path(int slot) {
    return engine::FileUtils::getInstance().getWritablePath() + "SETTINGS_SAVE_" +
           std::to_string(slot) + ".drawinglog";
}

bool store(int slot, const DrawingLog* log) {
    std::string file = path(slot);
    std::string mark = log ? pictureMark(slot) : std::string();
    if (mark.empty()) {
        if (log) {
            engine::log("No replay kept for slot %d: its picture cannot be read", slot);
        }
        return std::remove(file.c_str()) == 0 ||
               !engine::FileUtils::getInstance().isFileExist(file);
    }
    std::string header = HEADER + mark + "\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    std::vector<uint8_t> encoded = log->encode();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    return engine::FileUtils::writeFileAtomically(file, bytes.data(), bytes.size());
}

bool exists(int slot) {
    std::string file = path(slot);
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(file)) {
        return false;
    }
    std::optional<std::vector<uint8_t>> head = files.getFileHead(file, LONGEST_HEADER);
    return head && logStart(slot, *head).has_value();
}

std::optional<DrawingLog> load(int slot) {
    std::string file = path(slot);
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(file)) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = files.getDataFromFile(file);
    std::optional<size_t> start = bytes ? logStart(slot, *bytes) : std::nullopt;
    std::string error = !bytes ? "unreadable" : "it was made for another drawing";
    std::optional<DrawingLog> log =
        start ? DrawingLog::decode(bytes->data() + *start, bytes->size() - *start, error)
              : std::nullopt;
    if (!log) {
        engine::log("No replay for slot %d: %s", slot, error.c_str());
    }
    return log;
}

} // namespace SlotDrawingLog
