/*
 * Runs one Java VM inside the test process and reads, writes and calls static members of Java
 * classes through JNI. Each accessor first turns a name and a type descriptor into an ID through
 * fieldId or methodId. When that lookup fails, the helper clears the Java exception and records a
 * test failure, and the accessor returns a fallback instead of handing JNI a null ID. Everything
 * reaches the VM through vm(), so the first use of any of it starts the VM on the calling thread.
 */
#include "JavaTestVm.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

// The VM keeps its own allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n";
}

namespace test {
namespace {

JavaVM* createVm() {
    // The option below points into this string's buffer, so the string must live until
    // JNI_CreateJavaVM has returned.
    std::string classPath = "-Djava.class.path=" TABRIO_JAVA_TEST_CLASSES;
    JavaVMOption options[2] = {};
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        return nullptr;
    }
    return vm;
}

jfieldID fieldId(jclass cls, const char* field, const char* type) {
    JNIEnv* env = JavaTestVm::env();
    jfieldID id = env->GetStaticFieldID(cls, field, type);
    // A failed lookup leaves a NoSuchFieldError pending, and most JNI calls are not allowed until
    // it is cleared.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ADD_FAILURE() << "no static field " << field << " " << type;
        return nullptr;
    }
    return id;
}

} // namespace

JavaVM* JavaTestVm::vm() {
    static JavaVM* vm = createVm();
    // Callers use the result unchecked, so a VM that cannot start ends the whole process here.
    if (!vm) {
        std::fprintf(stderr, "cannot create the Java VM\n");
        std::abort();
    }
    return vm;
}

JNIEnv* JavaTestVm::env() {
    JNIEnv* env = nullptr;
    // GetEnv attaches nothing: on a thread the VM does not know, env stays null.
    vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    return env;
}

jclass JavaTestVm::findClass(const char* name) {
    static std::map<std::string, jclass> classes;
    auto found = classes.find(name);
    if (found != classes.end()) {
        return found->second;
    }
    JNIEnv* e = env();
    jclass local = e->FindClass(name);
    // A class that was not found is not cached, so the next call looks it up and fails again.
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        ADD_FAILURE() << "no class " << name;
        return nullptr;
    }
    // A local reference is only good on this thread and for a limited time, so the cache holds a
    // global one.
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    classes[name] = global;
    return global;
}

std::optional<std::u16string> JavaTestVm::getString(jclass cls, const char* field) {
    jfieldID id = fieldId(cls, field, "Ljava/lang/String;");
    if (!id) {
        return std::nullopt;
    }
    JNIEnv* e = env();
    auto string = static_cast<jstring>(e->GetStaticObjectField(cls, id));
    // A null field and a failed lookup both give an empty result, but only the lookup records a
    // failure.
    if (!string) {
        return std::nullopt;
    }
    const jchar* chars = e->GetStringChars(string, nullptr);
    // The length is passed explicitly, so a NUL inside the Java string is kept.
    std::u16string text(reinterpret_cast<const char16_t*>(chars),
                        static_cast<size_t>(e->GetStringLength(string)));
    e->ReleaseStringChars(string, chars);
    e->DeleteLocalRef(string);
    return text;
}

std::string JavaTestVm::getAscii(jclass cls, const char* field) {
    // The marker tells a null field from an empty string. Each UTF-16 unit is then narrowed to one
    // char, which only ASCII survives.
    std::u16string text = getString(cls, field).value_or(u"<null>");
    return std::string(text.begin(), text.end());
}

bool JavaTestVm::getBoolean(jclass cls, const char* field) {
    jfieldID id = fieldId(cls, field, "Z");
    return id && env()->GetStaticBooleanField(cls, id) == JNI_TRUE;
}

float JavaTestVm::getFloat(jclass cls, const char* field) {
    jfieldID id = fieldId(cls, field, "F");
    return id ? env()->GetStaticFloatField(cls, id) : 0;
}

void JavaTestVm::setString(jclass cls, const char* field, const char* ascii) {
    jfieldID id = fieldId(cls, field, "Ljava/lang/String;");
    if (!id) {
        return;
    }
    JNIEnv* e = env();
    jstring string = e->NewStringUTF(ascii);
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        ADD_FAILURE() << "cannot build a Java string";
        return;
    }
    e->SetStaticObjectField(cls, id, string);
    e->DeleteLocalRef(string);
}

void JavaTestVm::setBoolean(jclass cls, const char* field, bool value) {
    if (jfieldID id = fieldId(cls, field, "Z")) {
        env()->SetStaticBooleanField(cls, id, value ? JNI_TRUE : JNI_FALSE);
    }
}

namespace {

jmethodID methodId(jclass cls, const char* method, const char* descriptor) {
    JNIEnv* e = JavaTestVm::env();
    jmethodID id = e->GetStaticMethodID(cls, method, descriptor);
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        ADD_FAILURE() << "no static method " << method << descriptor;
        return nullptr;
    }
    return id;
}

void reportThrow(const char* method) {
    JNIEnv* e = JavaTestVm::env();
    if (e->ExceptionCheck()) {
        // ExceptionDescribe prints the stack trace and also clears the exception, so no
        // ExceptionClear is needed.
        e->ExceptionDescribe();
        ADD_FAILURE() << method << " threw";
    }
}

} // namespace

void JavaTestVm::callStatic(jclass cls, const char* method, bool argument) {
    if (jmethodID id = methodId(cls, method, "(Z)V")) {
        env()->CallStaticVoidMethod(cls, id, argument ? JNI_TRUE : JNI_FALSE);
        reportThrow(method);
    }
}

int JavaTestVm::callStaticInt(jclass cls, const char* method) {
    jmethodID id = methodId(cls, method, "()I");
    if (!id) {
        return -1;
    }
    jint result = env()->CallStaticIntMethod(cls, id);
    // The result means nothing if the method threw; the failure recorded here marks the test.
    reportThrow(method);
    return result;
}

} // namespace test
