// The system's door to the host activity: calls its static methods by name and JNI type
// descriptor through the installed backend, and carries the host's window-focus report.
#pragma once

#include "host/HostBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class HostActivity {
public:
    // Every call goes to this backend, on the main thread; without one they are skipped.
    static void setBackend(std::shared_ptr<HostBackend> backend);
    static HostBackend* backend();

    // A call whose arguments do not match its descriptor is refused with a log line.
    static void callVoid(const HostCall& call);
    static bool callBool(const HostCall& call);
    template <typename... Args>
    static void callVoid(std::string_view method, std::string_view descriptor, Args&&... args) {
        callVoid(makeCall(method, descriptor, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static bool callBool(std::string_view method, std::string_view descriptor, Args&&... args) {
        return callBool(makeCall(method, descriptor, std::forward<Args>(args)...));
    }

    // The host activity's methods.
    static void fromCPPSoundTapChalk();
    static void fromCPPSoundMovingChalkPlay(float level);
    static void fromCPPSoundMovingChalkStop();
    static void fromCPPToast(const std::string& text, bool flag);
    static void fromCPPShowLoading();
    static void fromCPPHideLoading();
    static bool fromCPPCanShare();
    static void fromCPPShare(const std::string& path);

    // The host cannot see the board, so the app registers who hears the focus report.
    using FocusHandler = std::function<void(bool hasFocus)>;
    static void setOnWindowFocusChanged(FocusHandler handler);
    // From any thread: the handler runs on the main thread, during the next frame when
    // the report comes from elsewhere. Dropped while the engine has no runner.
    static void windowFocusChanged(bool hasFocus);

private:
    static HostArg toArg(bool value) { return value; }
    static HostArg toArg(float value) { return value; }
    static HostArg toArg(std::string value) { return value; }
    static HostArg toArg(std::string_view value) { return std::string(value); }
    static HostArg toArg(const char* value) { return std::string(value); }

    template <typename... Args>
    static HostCall makeCall(std::string_view method, std::string_view descriptor, Args&&... args) {
        return HostCall{
            std::string(method), std::string(descriptor), {toArg(std::forward<Args>(args))...}};
    }
};

} // namespace host
