// The Android host: calls the host activity's static Java methods through JNI, on
// whichever thread asks, attaching native threads to the Java VM as needed. The engine's
// own Java class is reached the same way.
#pragma once

#include "host/HostBackend.h"

#include <jni.h>
#include <memory>
#include <optional>

namespace host {

class JniHost final : public HostBackend {
public:
    // The app's host activity, found when the native library is loaded.
    static constexpr const char* kHostClassName = "org/tabrio/HostActivity";

    // Installs a bridge to `hostClass` as the host. It keeps a global reference: a thread
    // attached from native code finds only system classes by name. False, with a log
    // line, when the calling thread has no Java environment or the reference fails.
    static bool attach(JavaVM* vm, jclass hostClass);
    // A bridge to the static methods of any class, for the engine's own Java side. Null,
    // with a log line, as for attach.
    static std::shared_ptr<JniHost> create(JavaVM* vm, jclass cls);
    ~JniHost() override;

    void callVoid(const HostCall& call) override;
    bool callBool(const HostCall& call) override;

    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

private:
    JniHost(JavaVM* vm, jclass hostClass) : vm_(vm), hostClass_(hostClass) {}
    // Empty when the method is missing, an argument cannot be built or the call threw.
    std::optional<bool> call(const HostCall& call, bool returnsBoolean);

    JavaVM* vm_;
    jclass hostClass_;
};

} // namespace host
