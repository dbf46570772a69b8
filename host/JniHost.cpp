/*
 * Carries a HostCall into a static Java method: finds the calling thread's environment, looks up
 * the method, turns the arguments into jvalues, makes the call and clears any exception. callVoid
 * and callBool share this path, and an empty result stands for a call that failed or was skipped.
 * The bridge owns a global reference to its class from create until its destructor.
 */
#include "host/JniHost.h"

#include "engine/platform/Log.h"
#include "host/HostActivity.h"
#include "host/Utf8.h"

#include <limits>
#include <vector>

namespace host {
namespace {

// Detaches, when its thread ends, a thread this bridge attached to the VM.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
// Stays empty on a thread the VM already knew, so such a thread is not detached from here.
thread_local ThreadAttachment attachment;

// The desktop JDK declares AttachCurrentThread with void**, Android's NDK with JNIEnv**.
struct EnvOut {
    JNIEnv** env;
    operator JNIEnv**() const { return env; }
    operator void**() const { return reinterpret_cast<void**>(env); }
};

JNIEnv* currentEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(EnvOut{&env}, nullptr) != JNI_OK) {
            engine::log("Cannot attach this thread to the Java VM");
            return nullptr;
        }
        // Set only after a successful attach. The thread then stays attached until it ends, and
        // its later calls take the JNI_OK path.
        attachment.vm = vm;
    } else if (status != JNI_OK) {
        engine::log("No Java environment on this thread (error %d)", static_cast<int>(status));
        return nullptr;
    }
    return env;
}

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    // Few JNI functions may be called while an exception is pending, so it has to go before the
    // next call.
    env->ExceptionClear();
    return true;
}

jstring newJavaString(JNIEnv* env, const std::string& text) {
    // NewStringUTF wants modified UTF-8 and aborts on characters outside the basic plane.
    std::u16string units = utf8ToUtf16(text);
    // NewString takes its length as a jsize; a larger count would not survive the cast below.
    if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
        return nullptr;
    }
    jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    if (clearException(env)) {
        return nullptr;
    }
    return string;
}

} // namespace

bool JniHost::attach(JavaVM* vm, jclass hostClass) {
    std::shared_ptr<JniHost> host = create(vm, hostClass);
    if (!host) {
        return false;
    }
    HostActivity::setBackend(std::move(host));
    return true;
}

std::shared_ptr<JniHost> JniHost::create(JavaVM* vm, jclass cls) {
    JNIEnv* env = currentEnv(vm);
    if (!env) {
        return nullptr;
    }
    // A local reference is good only on its own thread and until its native method returns; the
    // bridge needs one that outlives both limits.
    auto global = static_cast<jclass>(env->NewGlobalRef(cls));
    if (!global) {
        clearException(env);
        engine::log("Cannot keep a reference to a Java class");
        return nullptr;
    }
    return std::shared_ptr<JniHost>(new JniHost(vm, global));
}

JniHost::~JniHost() {
    // Never attach here: this may run while the process exits.
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        env->DeleteGlobalRef(hostClass_);
    }
}

void JniHost::callVoid(const HostCall& c) {
    call(c, false);
}

bool JniHost::callBool(const HostCall& c) {
    return call(c, true).value_or(false);
}

std::optional<bool> JniHost::call(const HostCall& c, bool returnsBoolean) {
    JNIEnv* env = currentEnv(vm_);
    if (!env) {
        return std::nullopt;
    }
    // A missing method yields null and leaves a NoSuchMethodError pending, which is why the check
    // below also clears.
    jmethodID method = env->GetStaticMethodID(hostClass_, c.method.c_str(), c.descriptor.c_str());
    // A host without the method is not an error: the call is skipped without a word.
    if (clearException(env) || !method) {
        return std::nullopt;
    }

    // A jvalue is a union, and the VM reads the member the descriptor names without checking it.
    // The arguments must therefore match the descriptor before they get here.
    std::vector<jvalue> values(c.args.size());
    std::vector<jstring> strings;
    bool argsBuilt = true;
    for (size_t i = 0; i < c.args.size() && argsBuilt; ++i) {
        if (const bool* b = std::get_if<bool>(&c.args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (const float* f = std::get_if<float>(&c.args[i])) {
            values[i].f = *f;
        } else if (jstring s = newJavaString(env, std::get<std::string>(c.args[i]))) {
            strings.push_back(s);
            values[i].l = s;
        } else {
            engine::log("Host method %s: cannot build a Java string", c.method.c_str());
            argsBuilt = false;
        }
    }

    std::optional<bool> result;
    if (argsBuilt) {
        jboolean answer = JNI_FALSE;
        if (returnsBoolean) {
            answer = env->CallStaticBooleanMethodA(hostClass_, method, values.data());
        } else {
            env->CallStaticVoidMethodA(hostClass_, method, values.data());
        }
        // After an exception the answer means nothing, so this is checked before it is used. A
        // void call that returns normally gives false, not empty; callVoid ignores it.
        if (clearException(env)) {
            engine::log("Host method %s%s threw an exception", c.method.c_str(),
                        c.descriptor.c_str());
        } else {
            result = answer == JNI_TRUE;
        }
    }
    // A natively attached thread frees no local reference until it detaches.
    for (jstring s : strings) {
        env->DeleteLocalRef(s);
    }
    return result;
}

} // namespace host
