// The native methods of org.tabrio.TabrioEngine, the renderer thread's calls into the
// engine, looked up by the Java VM through their exported names.
#include "host/JniLibrary.h"
#include "host/PhoneEngine.h"
#include "host/Utf8.h"

#include <jni.h>
#include <vector>

namespace {

using host::PhoneEngine;
using host::TouchPhase;

// Empty for null. Read as UTF-16: the VM's own UTF-8 is a modified form.
std::string toUtf8(JNIEnv* env, jstring text) {
    // Checked here because GetStringLength must not be given a null reference.
    if (!text) {
        return {};
    }
    // Counts UTF-16 units, not characters: a character outside the basic plane counts as two.
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies into our own buffer, so there is nothing to release afterwards. jchar and char16_t
    // are both 16 bits wide.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    // A pending exception must be cleared before further JNI calls, and would otherwise be thrown
    // in Java on return. The text then counts as empty.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return host::utf16ToUtf8(units);
}

} // namespace

extern "C" {

// The exported name spells out package, class and method; renaming either side alone makes the
// Java call fail with UnsatisfiedLinkError. The jclass parameter means that the Java methods are
// static.
JNIEXPORT jboolean JNICALL Java_org_tabrio_TabrioEngine_nativeStart(JNIEnv* env, jclass,
                                                                    jstring filesDir,
                                                                    jstring language,
                                                                    jstring assetSource) {
    // Filled by position with three strings, so swapped arguments would still compile: keep the
    // order of PhoneStart's fields. A null argument arrives as an empty string; an empty filesDir
    // is not an absolute path, so start() refuses it.
    host::PhoneStart start{toUtf8(env, filesDir), toUtf8(env, language), toUtf8(env, assetSource)};
    return PhoneEngine::instance().start(start, host::JniLibrary::engineClass()) ? JNI_TRUE
                                                                                 : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeSurfaceCreated(JNIEnv*, jclass) {
    PhoneEngine::instance().surfaceCreated();
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                         jint width, jint height) {
    PhoneEngine::instance().surfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeSurfaceLost(JNIEnv*, jclass) {
    PhoneEngine::instance().surfaceLost();
}

JNIEXPORT jboolean JNICALL Java_org_tabrio_TabrioEngine_nativeDrawFrame(JNIEnv*, jclass,
                                                                        jfloat seconds) {
    return PhoneEngine::instance().drawFrame(seconds) ? JNI_TRUE : JNI_FALSE;
}

// The four touch calls differ in the phase alone. Id and coordinates go through unconverted, in
// surface pixels with y down.
JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeTouchDown(JNIEnv*, jclass, jint id,
                                                                    jfloat x, jfloat y) {
    PhoneEngine::instance().touch(TouchPhase::Down, id, x, y);
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeTouchMove(JNIEnv*, jclass, jint id,
                                                                    jfloat x, jfloat y) {
    PhoneEngine::instance().touch(TouchPhase::Move, id, x, y);
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeTouchUp(JNIEnv*, jclass, jint id,
                                                                  jfloat x, jfloat y) {
    PhoneEngine::instance().touch(TouchPhase::Up, id, x, y);
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeTouchCancel(JNIEnv*, jclass, jint id,
                                                                      jfloat x, jfloat y) {
    PhoneEngine::instance().touch(TouchPhase::Cancel, id, x, y);
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativePause(JNIEnv*, jclass) {
    PhoneEngine::instance().pause();
}

JNIEXPORT void JNICALL Java_org_tabrio_TabrioEngine_nativeResume(JNIEnv*, jclass) {
    PhoneEngine::instance().resume();
}

// The caller sizes the array, and its length is what readFrame() checks: a 1080 × 1920 surface
// needs 2,073,600 elements.
JNIEXPORT jboolean JNICALL Java_org_tabrio_TabrioEngine_nativeReadFrame(JNIEnv* env, jclass,
                                                                        jintArray argb) {
    if (!argb) {
        return JNI_FALSE;
    }
    jsize length = env->GetArrayLength(argb);
    // The frame goes to a native buffer first, so a refused size leaves the Java array untouched.
    std::vector<uint32_t> pixels(static_cast<size_t>(length));
    if (!PhoneEngine::instance().readFrame(pixels.data(), pixels.size())) {
        return JNI_FALSE;
    }
    // jint is signed, but the bits are copied unchanged: opaque white, 0xFFFFFFFF, is -1 in Java.
    env->SetIntArrayRegion(argb, 0, length, reinterpret_cast<const jint*>(pixels.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

} // extern "C"
