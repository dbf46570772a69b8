// A text header of "key value" lines, the format's version first, each picture as its
// byte count on a line of its own followed by its PNG bytes, and a closing line with a
// checksum of all before it.
#include "app/BoardStateFile.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace {

// Version 2 added the open module's exercise; a version 1 file still reads, without one.
constexpr char MAGIC[] = "tabrio board state";
constexpr int VERSION = 2;
// Longer than any word a module shows.
constexpr size_t MAX_WORD_BYTES = 64;
// A state never holds more; a claim beyond it is damage, not a picture to allocate.
constexpr size_t MAX_PNG_BYTES = size_t(64) << 20;
constexpr size_t MAX_LOG_BYTES = size_t(64) << 20;
constexpr int LAST_MODULE_TYPE = static_cast<int>(MenuModules::ModuleType::WritingWords);
// More sticks than any tray holds.
constexpr int MAX_CHALK_INDEX = 99;

// The start value and the multiplier are part of the format: changing either makes files already
// written fail the check. The arithmetic wraps modulo 2^64.
uint64_t checksum(const uint8_t* data, size_t size) {
    // FNV-1a: enough to tell a damaged file from an intact one.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 1099511628211ull;
    }
    return h;
}

void appendText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Reads "key value\n" lines and raw byte runs from the front of a buffer.
class Reader {
public:
    // Borrows the buffer, which must outlive the reader. at_ <= size_ holds throughout, so size_ -
    // at_ cannot wrap and is the number of bytes left.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t offset() const { return at_; }
    bool startsWith(std::string_view text) const {
        return size_ - at_ >= text.size() &&
               std::string_view(reinterpret_cast<const char*>(data_ + at_), text.size()) == text;
    }
    bool literal(const char* text) {
        std::string_view want(text);
        if (size_ - at_ < want.size() ||
            std::string_view(reinterpret_cast<const char*>(data_ + at_), want.size()) != want) {
            return false;
        }
        at_ += want.size();
        return true;
    }
    // "key <integer>\n" with the key given.
    template <typename T> bool field(const char* key, T& value) {
        std::string prefix = std::string(key) + " ";
        if (!literal(prefix.c_str())) {
            return false;
        }
        const char* begin = reinterpret_cast<const char*>(data_ + at_);
        const char* end = reinterpret_cast<const char*>(data_ + size_);
        auto [next, ec] = std::from_chars(begin, end, value, base_);
        if (ec != std::errc() || next == end || *next != '\n') {
            return false;
        }
        at_ += static_cast<size_t>(next - begin) + 1;
        return true;
    }
    // "key <text>\n", the text at most `limit` bytes long.
    bool text(const char* key, std::string& value, size_t limit) {
        std::string prefix = std::string(key) + " ";
        if (!literal(prefix.c_str())) {
            return false;
        }
        const uint8_t* begin = data_ + at_;
        const uint8_t* end = std::find(begin, data_ + std::min(size_, at_ + limit + 1), '\n');
        if (end == data_ + size_ || *end != '\n') {
            return false;
        }
        value.assign(begin, end);
        at_ += static_cast<size_t>(end - begin) + 1;
        return true;
    }
    void setBase(int base) { base_ = base; }
    bool bytes(size_t count, const uint8_t*& start) {
        if (size_ - at_ < count) {
            return false;
        }
        start = data_ + at_;
        at_ += count;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    int base_ = 10;
};

} // namespace

std::vector<uint8_t> BoardStateFile::encode(const BoardState& state,
                                            const std::vector<Png>& pictures, const LogBytes& log) {
    std::vector<uint8_t> out;
    size_t total = 256;
    for (const Png& png : pictures) {
        total += png->size() + 24;
    }
    out.reserve(total);
    const ModuleExercise& exercise = state.exercise;
    appendText(out, std::string(MAGIC) + " " + std::to_string(VERSION) + "\n");
    appendText(out, "module " + std::to_string(state.moduleType) + "\n");
    appendText(out, "chalk " + std::to_string(state.chalkIndex) + "\n");
    appendText(out, "history " + std::to_string(state.historyIndex) + "\n");
    appendText(out, "level " + std::to_string(exercise.difficulty) + "\n");
    appendText(out, "first " + std::to_string(exercise.first) + "\n");
    appendText(out, "second " + std::to_string(exercise.second) + "\n");
    appendText(out, "result " + std::to_string(exercise.result) + "\n");
    appendText(out, "model " + std::to_string(exercise.index) + "\n");
    appendText(out, "word " + exercise.word.substr(0, MAX_WORD_BYTES) + "\n");
    appendText(out, "pictures " + std::to_string(pictures.size()) + "\n");
    for (const Png& png : pictures) {
        appendText(out, "png " + std::to_string(png->size()) + "\n");
        out.insert(out.end(), png->begin(), png->end());
    }
    if (log) {
        appendText(out, "log " + std::to_string(log->size()) + "\n");
        out.insert(out.end(), log->begin(), log->end());
    }
    char end[40];
    std::snprintf(end, sizeof end, "end %016" PRIx64 "\n", checksum(out.data(), out.size()));
    appendText(out, end);
    return out;
}

std::optional<BoardStateFile::Contents> BoardStateFile::decode(const std::vector<uint8_t>& bytes,
                                                               std::string& error) {
    Reader in(bytes.data(), bytes.size());
    Contents contents;
    BoardState& state = contents.state;
    ModuleExercise& exercise = state.exercise;
    size_t pictures = 0;
    int version = 0;
    if (!in.field(MAGIC, version) || version < 1 || version > VERSION) {
        error = "not a saved board";
        return std::nullopt;
    }
    if (!in.field("module", state.moduleType) || !in.field("chalk", state.chalkIndex) ||
        !in.field("history", state.historyIndex) ||
        (version >= 2 &&
         (!in.field("level", exercise.difficulty) || !in.field("first", exercise.first) ||
          !in.field("second", exercise.second) || !in.field("result", exercise.result) ||
          !in.field("model", exercise.index) || !in.text("word", exercise.word, MAX_WORD_BYTES))) ||
        !in.field("pictures", pictures)) {
        error = "damaged header";
        return std::nullopt;
    }
    if (state.moduleType < 0 || state.moduleType > LAST_MODULE_TYPE ||
        state.chalkIndex < BoardState::SPONGE || state.chalkIndex > MAX_CHALK_INDEX ||
        pictures < 1 || pictures > 1 + MAX_SNAPSHOTS || state.historyIndex < 0 ||
        static_cast<size_t>(state.historyIndex) > pictures - 1) {
        error = "numbers out of range";
        return std::nullopt;
    }
    // A file without an exercise leaves the module's fresh one (kind None).
    if (version >= 2) {
        exercise.type = static_cast<MenuModules::ModuleType>(state.moduleType);
    }
    std::vector<std::pair<const uint8_t*, size_t>> pngs;
    for (size_t i = 0; i < pictures; ++i) {
        size_t size = 0;
        const uint8_t* start = nullptr;
        if (!in.field("png", size) || size > MAX_PNG_BYTES || !in.bytes(size, start)) {
            error = "damaged picture " + std::to_string(i);
            return std::nullopt;
        }
        pngs.emplace_back(start, size);
    }
    // A file written before logs were kept has none.
    const bool logClaimed = in.startsWith("log ");
    const uint8_t* logStart = nullptr;
    size_t logSize = 0;
    const bool logDelimited =
        in.field("log", logSize) && logSize <= MAX_LOG_BYTES && in.bytes(logSize, logStart);
    size_t checked = in.offset();
    uint64_t sum = 0;
    in.setBase(16);
    const bool intact = logClaimed == logDelimited && in.field("end", sum) &&
                        in.offset() == bytes.size() && sum == checksum(bytes.data(), checked);
    std::string logError = "damaged drawing log";
    if (logDelimited) {
        contents.log = DrawingLog::decode(logStart, logSize, logError);
    }
    if (!intact) {
        // A log that fails its own check shows where the damage is; with no log, or one
        // intact, the damage may be anywhere, the header and the pictures' sizes included.
        if (!logClaimed || contents.log) {
            error = "checksum does not match";
            return std::nullopt;
        }
        // The pictures then vouch for themselves: each is decoded below as a whole PNG,
        // every chunk's CRC checked up to its IEND, at the size its header gives.
        error = "the drawing log is damaged (" + logError + ")";
        contents.logLost = true;
    }
    for (size_t i = 0; i < pngs.size(); ++i) {
        auto image = engine::Image::createFromPngData(pngs[i].first, pngs[i].second);
        contents.pngs.push_back(std::make_shared<const std::vector<uint8_t>>(
            pngs[i].first, pngs[i].first + pngs[i].second));
        if (!image) {
            error = "picture " + std::to_string(i) + " cannot be decoded";
            return std::nullopt;
        }
        if (i == 0) {
            contents.drawing = std::move(image);
        } else {
            contents.snapshots.push_back(std::move(image));
        }
    }
    if (logStart && !contents.log && !contents.logLost) {
        engine::log("The board's drawing log is not kept: %s", logError.c_str());
    }
    return contents;
}
