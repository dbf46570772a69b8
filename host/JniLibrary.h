// What the native library does when the Java VM loads it, before any Java code calls
// into it: finds the host activity's class and the engine's own Java class with the
// loading thread's class loader (a natively attached thread sees only system classes).
#pragma once

#include "host/HostBackend.h"

#include <jni.h>
#include <memory>

namespace host {

class JniLibrary {
public:
    // The engine side of the app's Java code (host/java).
    static constexpr const char* kEngineClassName = "org/tabrio/TabrioEngine";

    // Installs the host activity as the host backend and keeps the engine class. A class
    // that is missing is logged and its calls are skipped. The JNI version the library
    // needs, or JNI_ERR when the calling thread has no Java environment.
    static jint load(JavaVM* vm);
    // The engine class's static methods; null before load or when it was not found.
    static std::shared_ptr<HostBackend> engineClass();
};

} // namespace host
