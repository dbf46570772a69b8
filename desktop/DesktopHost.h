// The host activity of the desktop window: chalk sounds synthesised on the speakers,
// toasts and the busy spinner drawn above the board, and sharing as a copy into the
// pictures folder. Every call is also written to the session's host log.
#pragma once

#include "desktop/ChalkSound.h"
#include "desktop/HostOverlay.h"
#include "host/HostBackend.h"
#include "host/HostLogSink.h"

#include <memory>
#include <string>

namespace desktop {

class DesktopHost final : public host::HostBackend,
                          public std::enable_shared_from_this<DesktopHost> {
public:
    // Toasts after a share: the folder goes in for the "%s".
    static constexpr const char* SHARED_KEY = "share_saved_in_folder";
    static constexpr const char* COPY_FAILED_KEY = "share_copy_failed";

    // Puts its overlay above the scene of the engine's runner, which must exist.
    // `toSpeakers` false keeps the chalk sounds unheard (tests).
    static std::shared_ptr<DesktopHost> create(std::shared_ptr<host::HostLogSink> log,
                                               bool toSpeakers = true);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void callVoid(const host::HostCall& call) override;
    // fromCPPCanShare: whether the pictures folder can be written.
    bool callBool(const host::HostCall& call) override;

    HostOverlay& overlay() { return *overlay_; }
    const ChalkSound& chalk() const { return chalk_; }

    // A localised text with its one "%s" replaced by `value` (taken literally).
    static std::string fill(const std::string& text, const std::string& value);

private:
    DesktopHost(std::shared_ptr<host::HostLogSink> log, bool toSpeakers);
    void log(const host::HostCall& call, const bool* result);
    // The copy is written on the background thread; the toast comes back on the main one.
    void share(const std::string& path);

    std::shared_ptr<host::HostLogSink> log_;
    ChalkSound chalk_;
    engine::Ptr<HostOverlay> overlay_;
};

} // namespace desktop
