// The test process's one Java VM (a process can create only one), started on first use
// with the compiled test classes and CheckJNI, and access to the test classes' fields.
#pragma once

#include <jni.h>
#include <optional>
#include <string>

namespace test {

class JavaTestVm {
public:
    static JavaVM* vm();
    // The calling thread's environment; the thread must be attached.
    static JNIEnv* env();
    // A global reference, kept for the life of the process.
    static jclass findClass(const char* name);

    // Empty for null.
    static std::optional<std::u16string> getString(jclass cls, const char* field);
    // ASCII fields only, such as the record of calls.
    static std::string getAscii(jclass cls, const char* field);
    static bool getBoolean(jclass cls, const char* field);
    static float getFloat(jclass cls, const char* field);
    static void setString(jclass cls, const char* field, const char* ascii);
    static void setBoolean(jclass cls, const char* field, bool value);
    static void callStatic(jclass cls, const char* method, bool argument);
    static int callStaticInt(jclass cls, const char* method);
};

} // namespace test
