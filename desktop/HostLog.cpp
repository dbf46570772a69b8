/*
 * Writes outward calls to a file as JSON objects, one to a line. The public entry methods each
 * pass a function that adds their own fields to writeEntry, which supplies the frame number and
 * the enclosing object and does the writing. Without an open file, entries are dropped silently,
 * so callers need not check first.
 */
#include "desktop/HostLog.h"

#include "desktop/JsonNumber.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"

#include <cerrno>
#include <cstring>

namespace desktop {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
void writeString(HostLog::Writer& w, std::string_view s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void writeValue(HostLog::Writer& w, const HostLog::Value& v) {
    std::visit(
        [&w](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The type must match exactly, so a bool is written as true or false and not as a
            // number; float and double are what is left for writeNumber.
            if constexpr (std::is_same_v<T, bool>) {
                w.Bool(x);
            } else if constexpr (std::is_same_v<T, int>) {
                w.Int(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                writeString(w, x);
            } else {
                writeNumber(w, x);
            }
        },
        v);
}

} // namespace

HostLog::HostLog() = default;

HostLog::~HostLog() {
    close();
}

bool HostLog::open(const std::string& path) {
    // An earlier log is closed first, and "w" empties an existing file. If opening fails, the log
    // stays closed.
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        engine::log("host log: cannot create %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    path_ = path;
    return true;
}

void HostLog::close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

uint64_t HostLog::frame() const {
    if (frame_) {
        return frame_();
    }
    // existingInstance() may give null, so entries made without a runner are logged as frame 0.
    auto* runner = engine::SceneRunner::existingInstance();
    return runner ? runner->getFrameCount() : 0;
}

void HostLog::hostCall(std::string_view method, std::string_view descriptor,
                       const std::vector<Value>& args, const std::optional<Value>& result) {
    writeEntry([&](Writer& w) {
        w.Key("method");
        writeString(w, method);
        w.Key("descriptor");
        writeString(w, descriptor);
        w.Key("args");
        w.StartArray();
        for (const auto& a : args) {
            writeValue(w, a);
        }
        w.EndArray();
        if (result) {
            w.Key("result");
            writeValue(w, *result);
        }
    });
}

void HostLog::soundEffect(std::string_view path) {
    writeEntry([&](Writer& w) {
        w.Key("effect");
        writeString(w, path);
    });
}

void HostLog::openUrl(std::string_view url) {
    writeEntry([&](Writer& w) {
        w.Key("open_url");
        writeString(w, url);
    });
}

void HostLog::writeEntry(const std::function<void(Writer&)>& fields) {
    if (!file_) {
        return;
    }
    // The entry is built in memory first. JSON escapes line breaks and zero bytes inside strings,
    // so it stays on one line and fputs does not stop early.
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("frame");
    w.Uint64(frame());
    fields(w);
    w.EndObject();
    // Flushed line by line, so a session that dies keeps what it logged.
    if (std::fputs(buf.GetString(), file_) < 0 || std::fputc('\n', file_) == EOF ||
        std::fflush(file_) != 0) {
        engine::log("host log: cannot write %s: %s", path_.c_str(), std::strerror(errno));
        // After one failed write the log is closed, so later entries are dropped instead of each
        // reporting the failure again.
        close();
    }
}

} // namespace desktop
