// The host activity's native method, which the Java VM looks up in the native library by
// its exported name. The library's load hook is the app's (it creates the application).
#include "host/HostActivity.h"

#include <jni.h>

// static native void toCPPWindowFocusChanged(boolean hasFocus) of org.tabrio.HostActivity
extern "C" JNIEXPORT void JNICALL Java_org_tabrio_HostActivity_toCPPWindowFocusChanged(
    JNIEnv* /*env*/, jclass /*hostClass*/, jboolean hasFocus) {
    host::HostActivity::windowFocusChanged(hasFocus != JNI_FALSE);
}
