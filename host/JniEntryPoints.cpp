// The functions the Java VM looks up in the native library by name: the load hook that
// connects the host activity, and the activity's window-focus report.
#include "engine/platform/Log.h"
#include "host/HostActivity.h"
#include "host/JniHost.h"

#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    // Found here, on the thread that loads the library, whose class loader knows the app.
    jclass hostClass = env->FindClass(host::JniHost::kHostClassName);
    if (env->ExceptionCheck() || !hostClass) {
        env->ExceptionClear();
        engine::log("Host activity class %s not found: host calls are skipped",
                    host::JniHost::kHostClassName);
        return JNI_VERSION_1_6;
    }
    host::JniHost::attach(vm, hostClass);
    env->DeleteLocalRef(hostClass);
    return JNI_VERSION_1_6;
}

// static native void toCPPWindowFocusChanged(boolean hasFocus) of org.tabrio.HostActivity
extern "C" JNIEXPORT void JNICALL Java_org_tabrio_HostActivity_toCPPWindowFocusChanged(
    JNIEnv* /*env*/, jclass /*hostClass*/, jboolean hasFocus) {
    host::HostActivity::windowFocusChanged(hasFocus != JNI_FALSE);
}
