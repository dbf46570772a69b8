/*
 * Checks a call against its descriptor and passes it to the installed backend; the fromCPP methods
 * pair a method name with its descriptor and arguments. In the other direction, a window-focus
 * report is brought to the main thread and given to the registered handler. Backend and handler
 * live in one shared State and are looked up at each use, so a replacement takes effect with the
 * next call or report.
 */
#include "host/HostActivity.h"

#include "engine/core/Notify.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "host/HostSignature.h"

namespace host {
namespace {

struct State {
    std::shared_ptr<HostBackend> backend;
    HostActivity::FocusHandler focusHandler;
};

State& state() {
    return engine::Singleton<State>::get([] { return std::make_unique<State>(); });
}

std::shared_ptr<HostBackend>& installedBackend() {
    return state().backend;
}

HostActivity::FocusHandler& focusHandler() {
    return state().focusHandler;
}

// Reads the handler at delivery, so a report posted before the handler was replaced goes to the
// new one.
void deliverFocus(bool hasFocus) {
    engine::notify(focusHandler(), hasFocus);
}

// True when the call may go to the host; a malformed call is a programming error, logged.
bool isWellFormed(const HostCall& call, HostType result) {
    std::optional<HostSignature> signature = HostSignature::parse(call.descriptor);
    // A good descriptor with the other result type is refused too: "()Z" given to callVoid parses,
    // but its result is Boolean, not Void.
    if (!signature || signature->result != result) {
        engine::log("Host call %s: unsupported descriptor %s", call.method.c_str(),
                    call.descriptor.c_str());
        return false;
    }
    if (!signature->accepts(call.args)) {
        engine::log("Host call %s%s: arguments do not match the descriptor", call.method.c_str(),
                    call.descriptor.c_str());
        return false;
    }
    return true;
}

} // namespace

void HostActivity::setBackend(std::shared_ptr<HostBackend> backend) {
    installedBackend() = std::move(backend);
}

HostBackend* HostActivity::backend() {
    return installedBackend().get();
}

void HostActivity::callVoid(const HostCall& call) {
    // The check comes first, so a malformed call is logged even when no backend is installed.
    if (isWellFormed(call, HostType::Void) && backend()) {
        backend()->callVoid(call);
    }
}

bool HostActivity::callBool(const HostCall& call) {
    // False may mean a refused call, no backend or the backend's own answer; the caller cannot
    // tell them apart.
    return isWellFormed(call, HostType::Boolean) && backend() && backend()->callBool(call);
}

void HostActivity::fromCPPSoundTapChalk() {
    callVoid("fromCPPSoundTapChalk", "()V");
}

void HostActivity::fromCPPSoundMovingChalkPlay(float level) {
    callVoid("fromCPPSoundMovingChalkPlay", "(F)V", level);
}

void HostActivity::fromCPPSoundMovingChalkStop() {
    callVoid("fromCPPSoundMovingChalkStop", "()V");
}

void HostActivity::fromCPPToast(const std::string& text, bool flag) {
    // Argument types and order must stay in step with the descriptor: a std::string for the
    // String, then a bool for Z.
    callVoid("fromCPPToast", "(Ljava/lang/String;Z)V", text, flag);
}

void HostActivity::fromCPPShowLoading() {
    callVoid("fromCPPShowLoading", "()V");
}

void HostActivity::fromCPPHideLoading() {
    callVoid("fromCPPHideLoading", "()V");
}

bool HostActivity::fromCPPCanShare() {
    return callBool("fromCPPCanShare", "()Z");
}

void HostActivity::fromCPPShare(const std::string& path) {
    callVoid("fromCPPShare", "(Ljava/lang/String;)V", path);
}

void HostActivity::setOnWindowFocusChanged(FocusHandler handler) {
    focusHandler() = std::move(handler);
}

void HostActivity::windowFocusChanged(bool hasFocus) {
    // Never create the runner here: on a host thread that would make it the main thread.
    engine::SceneRunner* runner = engine::SceneRunner::existingInstance();
    if (!runner) {
        return;
    }
    if (runner->isMainThread()) {
        deliverFocus(hasFocus);
    } else {
        runner->postToMainThread([hasFocus] { deliverFocus(hasFocus); });
    }
}

} // namespace host
