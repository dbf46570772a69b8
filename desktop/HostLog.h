// The host log: one JSON line per outward call, in order, each with the frame it was
// made in: host-activity calls (with the host's answer where there is one), sound
// effects and opened addresses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace desktop {

class HostLog {
public:
    using Value = std::variant<bool, int, float, double, std::string>;
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

    HostLog();
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // Starts an empty log at `path`; false and a log line when it cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void close();
    // Where frame numbers come from; by default the runner's frame count.
    void setFrameSource(std::function<uint64_t()> frame) { frame_ = std::move(frame); }

    // {"frame":12,"method":"fromCPPToast","descriptor":"(Ljava/lang/String;Z)V","args":["…",false]}
    void hostCall(std::string_view method, std::string_view descriptor,
                  const std::vector<Value>& args, const std::optional<Value>& result = {});
    // {"frame":3,"effect":"sounds/bin.wav"}
    void soundEffect(std::string_view path);
    // {"frame":9,"open_url":"mailto:…"}
    void openUrl(std::string_view url);

private:
    // One line: the frame, then the entry's own fields.
    void writeEntry(const std::function<void(Writer&)>& fields);
    uint64_t frame() const;

    std::FILE* file_ = nullptr;
    std::string path_;
    std::function<uint64_t()> frame_;
};

} // namespace desktop
