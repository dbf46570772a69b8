// The load hook of libtabrio.so: the Java VM calls it once, when the host's Java code
// loads the library, and it creates the app that the renderer thread then launches.
#include "app/BoardApp.h"
#include "host/JniLibrary.h"
#include "host/PhoneEngine.h"

#include <jni.h>
#include <memory>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    jint version = host::JniLibrary::load(vm);
    if (version != JNI_ERR) {
        host::PhoneEngine::instance().setApplication(std::make_unique<BoardApp>());
    }
    return version;
}
