/*
 * Finds two Java classes at load time and makes a bridge to each: one becomes HostActivity's
 * backend, the other is kept for engineClass to hand out. A missing class does not fail the load;
 * a thread without a Java environment does.
 */
#include "host/JniLibrary.h"

#include "engine/platform/Log.h"
#include "host/JniHost.h"

namespace host {
namespace {

std::shared_ptr<HostBackend>& keptEngineClass() {
    static std::shared_ptr<HostBackend> bridge;
    return bridge;
}

// A local reference to the class, or null with a log line.
jclass findClass(JNIEnv* env, const char* name, const char* role) {
    jclass cls = env->FindClass(name);
    if (env->ExceptionCheck() || !cls) {
        // The failed lookup's exception must be cleared before load makes its next JNI call.
        env->ExceptionClear();
        engine::log("%s class %s not found: its calls are skipped", role, name);
        return nullptr;
    }
    return cls;
}

} // namespace

jint JniLibrary::load(JavaVM* vm) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    if (jclass host = findClass(env, JniHost::kHostClassName, "Host activity")) {
        JniHost::attach(vm, host);
        // The bridge holds its own global reference, so the local one can go.
        env->DeleteLocalRef(host);
    }
    if (jclass engineClass = findClass(env, kEngineClassName, "Engine")) {
        keptEngineClass() = JniHost::create(vm, engineClass);
        env->DeleteLocalRef(engineClass);
    }
    return JNI_VERSION_1_6;
}

std::shared_ptr<HostBackend> JniLibrary::engineClass() {
    return keptEngineClass();
}

} // namespace host
