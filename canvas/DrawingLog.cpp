// A text line naming the format and the board's size, the event count, the events as
// little-endian records (a kind byte, the time, then what the kind needs; positions as
// the exact bits of their floats), and a closing line with a checksum of all before it.
#include "canvas/DrawingLog.h"

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// encode writes this line first and decode compares it byte for byte, so a change to it makes
// every log already saved unreadable.
constexpr char MAGIC[] = "tabrio drawing log 1\n";

uint64_t checksum(const uint8_t* data, size_t size) {
    // FNV-1a: enough to tell a damaged log from an intact one.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        // Unsigned overflow wraps by definition, and the odd multiplier keeps every step
        // reversible, so changing any single byte always changes the result.
        h = (h ^ data[i]) * 1099511628211ull;
    }
    return h;
}

class Writer {
public:
    // Keeps a reference to the caller's vector, which must outlive the writer.
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void text(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void u8(uint8_t v) { out_.push_back(v); }
    // Shifting instead of copying memory makes the bytes the same on every machine: 0x01020304
    // goes out as 04 03 02 01.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

private:
    std::vector<uint8_t>& out_;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t offset() const { return at_; }
    bool literal(std::string_view want) {
        // at_ never passes size_, so the subtraction cannot wrap. On a mismatch nothing is
        // consumed.
        if (size_ - at_ < want.size() || std::memcmp(data_ + at_, want.data(), want.size()) != 0) {
            return false;
        }
        at_ += want.size();
        return true;
    }
    // An unsigned decimal or hexadecimal number ended by `stop`.
    template <typename T> bool number(T& value, char stop, int base = 10) {
        const char* begin = reinterpret_cast<const char*>(data_ + at_);
        const char* end = reinterpret_cast<const char*>(data_ + size_);
        // from_chars reports overflow and takes no leading spaces. With an int it does accept a
        // minus sign, so decode has to check the range itself.
        auto [next, ec] = std::from_chars(begin, end, value, base);
        // The end test must come before the dereference, because the number may run up to the last
        // byte.
        if (ec != std::errc() || next == end || *next != stop) {
            return false;
        }
        // Skips the stop character too: reading "800 " moves on by four bytes.
        at_ += static_cast<size_t>(next - begin) + 1;
        return true;
    }
    bool u8(uint8_t& v) {
        if (at_ >= size_) {
            return false;
        }
        v = data_[at_++];
        return true;
    }
    bool u32(uint32_t& v) {
        // As with every read here, failing leaves the position and the caller's value untouched.
        if (size_ - at_ < 4) {
            return false;
        }
        v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(data_[at_ + i]) << (8 * i);
        }
        at_ += 4;
        return true;
    }
    bool f32(float& v) {
        uint32_t bits = 0;
        if (!u32(bits)) {
            return false;
        }
        v = std::bit_cast<float>(bits);
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// encode and decode both ask this which records carry a finger and a position, so the two layouts
// cannot drift apart.
bool isTouch(DrawingLog::Kind kind) {
    return kind == DrawingLog::Kind::Began || kind == DrawingLog::Kind::Moved ||
           kind == DrawingLog::Kind::Ended || kind == DrawingLog::Kind::EndedUnrecorded;
}

// These bits are part of the file format. decode refuses a flag byte of 16 or more, so a further
// flag needs that bound raised as well.
enum ConfigFlag : uint8_t {
    ERASE = 1,
    STROKE_LIGHT = 2,
    ERASER_LIGHT = 4,
    UNDO_REDO = 8,
};

} // namespace

bool DrawingLog::add(const Event& event) {
    // A refused event leaves the log as it was; DrawingRecorder then gives the whole log up.
    if (events_.size() >= MAX_EVENTS) {
        return false;
    }
    events_.push_back(event);
    return true;
}

std::vector<uint8_t> DrawingLog::encode() const {
    std::vector<uint8_t> out;
    // Only an estimate to save reallocations. A touch record takes 14 bytes (kind 1, time 4,
    // finger 1, position 8), a Config record 22 and the others 5.
    out.reserve(64 + events_.size() * 14);
    Writer w(out);
    w.text(MAGIC);
    w.text("size " + std::to_string(width_) + " " + std::to_string(height_) + "\n");
    w.text("events " + std::to_string(events_.size()) + "\n");
    for (const Event& e : events_) {
        w.u8(static_cast<uint8_t>(e.kind));
        w.u32(e.time);
        if (isTouch(e.kind)) {
            w.u8(static_cast<uint8_t>(e.finger));
            w.f32(e.point.x);
            w.f32(e.point.y);
        } else if (e.kind == Kind::Config) {
            const ChalkConfig& c = e.config;
            w.u8(c.color.r);
            w.u8(c.color.g);
            w.u8(c.color.b);
            w.f32(c.strokeWidth);
            w.f32(c.eraserStrokeWidth);
            w.f32(c.angle);
            w.u8(c.opacity);
            // Erase mode with undo recording, for example, gives 1 | 8 = 9.
            w.u8(static_cast<uint8_t>(
                (c.eraseMode ? ERASE : 0) | (c.strokeUseLightBrush ? STROKE_LIGHT : 0) |
                (c.eraserUseLightBrush ? ERASER_LIGHT : 0) | (c.undoRedo ? UNDO_REDO : 0)));
        }
    }
    char end[40];
    // The sum is taken before the closing line is appended, so it covers the header and the events
    // but not the line break that starts the closing line.
    std::snprintf(end, sizeof end, "\nend %016" PRIx64 "\n", checksum(out.data(), out.size()));
    w.text(end);
    return out;
}

// Parses strictly in file order and hands the log over only after the checksum has matched. The
// error text is set only on failure.
std::optional<DrawingLog> DrawingLog::decode(const uint8_t* data, size_t size, std::string& error) {
    Reader in(data, size);
    DrawingLog log;
    uint32_t count = 0;
    if (!in.literal(MAGIC)) {
        error = "not a drawing log";
        return std::nullopt;
    }
    if (!in.literal("size ") || !in.number(log.width_, ' ') || !in.number(log.height_, '\n') ||
        !in.literal("events ") || !in.number(count, '\n')) {
        error = "damaged header";
        return std::nullopt;
    }
    // An event takes at least five bytes, so a count above the byte count cannot be true. Checking
    // this before the reserve keeps a small damaged file from asking for a huge allocation.
    if (log.width_ < 1 || log.height_ < 1 || log.width_ > MAX_SIDE || log.height_ > MAX_SIDE ||
        count > MAX_EVENTS || count > size) {
        error = "numbers out of range";
        return std::nullopt;
    }
    log.events_.reserve(count);
    uint32_t lastTime = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Event e;
        uint8_t kind = 0;
        bool read = in.u8(kind) && in.u32(e.time);
        // Kind has a fixed underlying type, so any byte may be cast to it; values that name no
        // kind are refused by the last branch below.
        e.kind = static_cast<Kind>(kind);
        if (read && isTouch(e.kind)) {
            uint8_t finger = 0;
            read = in.u8(finger) && in.f32(e.point.x) && in.f32(e.point.y);
            e.finger = finger;
        } else if (read && e.kind == Kind::Config) {
            ChalkConfig& c = e.config;
            uint8_t flags = 0;
            read = in.u8(c.color.r) && in.u8(c.color.g) && in.u8(c.color.b) &&
                   in.f32(c.strokeWidth) && in.f32(c.eraserStrokeWidth) && in.f32(c.angle) &&
                   in.u8(c.opacity) && in.u8(flags) && flags < 16;
            c.eraseMode = flags & ERASE;
            c.strokeUseLightBrush = flags & STROKE_LIGHT;
            c.eraserUseLightBrush = flags & ERASER_LIGHT;
            c.undoRedo = flags & UNDO_REDO;
        } else if (read) {
            // These kinds have no further data, so the record ends after its time.
            read = e.kind == Kind::Undo || e.kind == Kind::Redo || e.kind == Kind::HistoryReset;
        }
        // Time never runs backwards in a log.
        if (!read || e.time < lastTime) {
            error = "damaged event " + std::to_string(i);
            return std::nullopt;
        }
        // Equal times pass, decreasing ones do not. DrawingReplay subtracts neighbouring times as
        // unsigned numbers and relies on this order.
        lastTime = e.time;
        log.events_.push_back(e);
    }
    // Taken before the closing line is read, so it marks the same stretch of bytes that encode
    // summed.
    size_t checked = in.offset();
    uint64_t sum = 0;
    // The offset test refuses extra bytes after the closing line, which the checksum would not
    // notice.
    if (!in.literal("\nend ") || !in.number(sum, '\n', 16) || in.offset() != size ||
        sum != checksum(data, checked)) {
        error = "checksum does not match";
        return std::nullopt;
    }
    return log;
}
