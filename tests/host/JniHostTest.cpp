// The JNI bridge against a real Java VM: names, descriptors and arguments as the Java
// side receives them, missing methods, throwing methods and calls from native threads.
#include "host/JniHost.h"

#include "JavaTestVm.h"
#include "host/HostActivity.h"
#include "host/JniLibrary.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <thread>

using host::HostActivity;
using test::JavaTestVm;

namespace {

class JniHostTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        hostClass = JavaTestVm::findClass("org/tabrio/HostActivity");
        ASSERT_NE(hostClass, nullptr);
        // The class and its static fields outlive each test, so whatever an earlier test left in
        // them is reset before the bridge connects.
        JavaTestVm::setString(hostClass, "calls", "");
        JavaTestVm::setString(hostClass, "failingMethod", "");
        JavaTestVm::setBoolean(hostClass, "canShare", false);
        // Connect as the app's library does when the VM loads it.
        ASSERT_EQ(host::JniLibrary::load(JavaTestVm::vm()), JNI_VERSION_1_6);
        // The HostActivity calls in the tests go through this backend, so a load that installed
        // none stops the test here.
        ASSERT_NE(HostActivity::backend(), nullptr);
    }
    void TearDown() override {
        HostActivity::setBackend(nullptr);
        // An exception left pending would spill into the next test's JNI calls, so each test must
        // end without one.
        EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
        EngineFixture::TearDown();
    }

    // The Java side's record of calls, one method name per line in the order they arrived.
    std::string calls() const { return JavaTestVm::getAscii(hostClass, "calls"); }

    jclass hostClass = nullptr;
};

TEST_F(JniHostTest, EveryMethodReachesJavaByNameWithItsArguments) {
    test::LogCapture log;
    HostActivity::fromCPPSoundTapChalk();
    HostActivity::fromCPPSoundMovingChalkPlay(1.5f);
    HostActivity::fromCPPSoundMovingChalkStop();
    HostActivity::fromCPPToast("Choisis une craie", false);
    HostActivity::fromCPPShowLoading();
    HostActivity::fromCPPHideLoading();
    // The answer comes from the Java field: false as SetUp left it, then true once the field is
    // changed. Both questions appear in the record.
    EXPECT_FALSE(HostActivity::fromCPPCanShare());
    JavaTestVm::setBoolean(hostClass, "canShare", true);
    EXPECT_TRUE(HostActivity::fromCPPCanShare());
    HostActivity::fromCPPShare("/data/tabrio/tempShareImage.png");

    EXPECT_EQ(calls(), "fromCPPSoundTapChalk\n"
                       "fromCPPSoundMovingChalkPlay\n"
                       "fromCPPSoundMovingChalkStop\n"
                       "fromCPPToast\n"
                       "fromCPPShowLoading\n"
                       "fromCPPHideLoading\n"
                       "fromCPPCanShare\n"
                       "fromCPPCanShare\n"
                       "fromCPPShare\n");
    // The level goes as it is: the host clamps it.
    EXPECT_EQ(JavaTestVm::getFloat(hostClass, "chalkLevel"), 1.5f);
    EXPECT_EQ(JavaTestVm::getString(hostClass, "toastText"), u"Choisis une craie");
    EXPECT_FALSE(JavaTestVm::getBoolean(hostClass, "toastFlag"));
    EXPECT_EQ(JavaTestVm::getString(hostClass, "sharePath"), u"/data/tabrio/tempShareImage.png");
    EXPECT_TRUE(log.lines().empty());
}

// JNI's own NewStringUTF expects modified UTF-8, which writes NUL and characters beyond U+FFFF
// differently from standard UTF-8. The cases therefore include an embedded NUL, emoji and
// ill-formed bytes.
TEST_F(JniHostTest, TextsReachJavaAsTheirUtf16) {
    struct Case {
        std::string utf8;
        std::u16string java;
    };
    // The NUL case gives its length, 3, because a plain literal would end at the NUL. In the last
    // case the lone FF and the cut three-byte sequence F0 9F 98 each become a single U+FFFD.
    const Case cases[] = {
        {"", u""},
        {"Élève, ça va ? Très bien, où est l'œuf ?", u"Élève, ça va ? Très bien, où est l'œuf ?"},
        {"Bravo 😀🎉 !", u"Bravo \U0001F600\U0001F389 !"},
        {"𝒜 and 中文", u"\U0001D49C and 中文"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"bad \xff byte, cut \xF0\x9F\x98", u"bad \uFFFD byte, cut \uFFFD"},
    };
    for (const Case& c : cases) {
        HostActivity::fromCPPToast(c.utf8, true);
        EXPECT_EQ(JavaTestVm::getString(hostClass, "toastText"), c.java) << c.utf8;
        EXPECT_TRUE(JavaTestVm::getBoolean(hostClass, "toastFlag"));
    }
}

TEST_F(JniHostTest, MissingMethodsAreSkippedSilentlyAndAnswerFalse) {
    jclass partial = JavaTestVm::findClass("org/tabrio/PartialHostActivity");
    JavaTestVm::setString(partial, "calls", "");
    // Attaching again replaces the class that SetUp connected; the last check shows that the first
    // one gets no more calls.
    ASSERT_TRUE(host::JniHost::attach(JavaTestVm::vm(), partial));
    test::LogCapture log;

    HostActivity::fromCPPSoundTapChalk();
    HostActivity::fromCPPSoundMovingChalkPlay(0.5f); // only a (D)V exists
    HostActivity::fromCPPSoundMovingChalkStop();     // missing
    HostActivity::fromCPPToast("Bonjour", false);    // missing
    HostActivity::fromCPPShowLoading();              // an instance method
    EXPECT_FALSE(HostActivity::fromCPPCanShare());   // answers an int
    HostActivity::fromCPPShare("/tmp/share.png");

    // Of the seven calls only these two find a static method with the right name and descriptor.
    // The others must neither throw nor log.
    EXPECT_EQ(JavaTestVm::getAscii(partial, "calls"), "fromCPPSoundTapChalk\nfromCPPShare\n");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(calls(), "") << "the first host class is no longer called";
}

TEST_F(JniHostTest, ExceptionOfAHostMethodIsClearedAndLogged) {
    test::LogCapture log;
    // The named method throws, but only after adding itself to the record, which is why the failed
    // calls still appear in it below.
    JavaTestVm::setString(hostClass, "failingMethod", "fromCPPToast");
    HostActivity::fromCPPToast("Bonjour", false);
    EXPECT_EQ(log.count("Host method fromCPPToast(Ljava/lang/String;Z)V threw an exception"), 1u);

    // The field says true, so a false answer can only come from the handling of the exception.
    JavaTestVm::setBoolean(hostClass, "canShare", true);
    JavaTestVm::setString(hostClass, "failingMethod", "fromCPPCanShare");
    EXPECT_FALSE(HostActivity::fromCPPCanShare()) << "a question that threw counts as no";

    // A call after the two failures still reaches Java, so neither exception was left pending.
    HostActivity::fromCPPHideLoading();
    EXPECT_EQ(calls(), "fromCPPToast\nfromCPPCanShare\nfromCPPHideLoading\n");
    // One line for each throw; the successful call adds none.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(JniHostTest, NativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    int threadsBefore = JavaTestVm::callStaticInt(hostClass, "threadCount");
    int threadsDuring = 0;
    std::thread worker([&] {
        HostActivity::fromCPPToast("depuis un autre fil 🧵", false);
        HostActivity::fromCPPSoundTapChalk();
        // This must follow the bridge calls: they attach the thread, while JavaTestVm::env() only
        // looks up an existing attachment. It also shows that the thread is still attached after
        // they return.
        threadsDuring = JavaTestVm::callStaticInt(hostClass, "threadCount");
    });
    // The thread has fully ended once join returns, so the count read below already reflects its
    // detaching.
    worker.join();
    EXPECT_EQ(calls(), "fromCPPToast\nfromCPPSoundTapChalk\n");
    EXPECT_EQ(JavaTestVm::getString(hostClass, "toastText"), u"depuis un autre fil \U0001F9F5");
    EXPECT_EQ(threadsDuring, threadsBefore + 1);
    EXPECT_EQ(JavaTestVm::callStaticInt(hostClass, "threadCount"), threadsBefore);
}

} // namespace
