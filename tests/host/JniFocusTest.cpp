// The host activity's focus report through the exported native method, from the
// platform's UI thread and from the main thread.
#include "JavaTestVm.h"
#include "host/HostActivity.h"
#include "support/EngineFixture.h"

#include <dlfcn.h>
#include <thread>
#include <vector>

using host::HostActivity;
using test::JavaTestVm;

namespace {

// One call of the focus handler: the value it was given and the thread it ran on.
struct Report {
    bool hasFocus;
    std::thread::id thread;
};

class JniFocusTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        hostClass = JavaTestVm::findClass("org/tabrio/HostActivity");
        ASSERT_NE(hostClass, nullptr);
        // The VM binds the native method by its exported name, as for the app's library.
        void* entry = dlsym(RTLD_DEFAULT, "Java_org_tabrio_HostActivity_toCPPWindowFocusChanged");
        ASSERT_NE(entry, nullptr);
        // The name and descriptor must match a native method that the Java class declares, or
        // RegisterNatives fails.
        JNINativeMethod method{const_cast<char*>("toCPPWindowFocusChanged"),
                               const_cast<char*>("(Z)V"), entry};
        JNIEnv* env = JavaTestVm::env();
        ASSERT_EQ(env->RegisterNatives(hostClass, &method, 1), JNI_OK);
        ASSERT_FALSE(env->ExceptionCheck());
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        HostActivity::setOnWindowFocusChanged([this](bool hasFocus) {
            reports.push_back({hasFocus, std::this_thread::get_id()});
        });
    }
    void TearDown() override {
        HostActivity::setOnWindowFocusChanged({});
        EngineFixture::TearDown();
    }

    jclass hostClass = nullptr;
    std::vector<Report> reports;
};

TEST_F(JniFocusTest, ReportFromAJavaThreadReachesTheHandlerOnTheMainThreadNextFrame) {
    JavaTestVm::callStatic(hostClass, "reportFocusFromThread", true);
    // The Java call has returned, yet the handler has not run: the report waits for the next frame
    // on the main thread.
    EXPECT_TRUE(reports.empty()) << "nothing runs on the host's thread";

    frames(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].hasFocus);
    // The test body runs on the main thread, so its own id is the one to expect, not that of the
    // Java thread.
    EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
}

TEST_F(JniFocusTest, ReportOnTheMainThreadReachesTheHandlerAtOnce) {
    // No frame runs between this call and the check, so the handler must have run inside the call
    // itself.
    JavaTestVm::callStatic(hostClass, "toCPPWindowFocusChanged", false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].hasFocus);

    JavaTestVm::callStatic(hostClass, "toCPPWindowFocusChanged", true);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].hasFocus);
}

} // namespace
