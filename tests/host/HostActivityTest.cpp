// The host bridge's own rules, with the recording host: method names and descriptors,
// missing methods, malformed calls and the hand-over of the focus report.
#include "host/HostActivity.h"

#include "host/RecordingHost.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <functional>
#include <thread>

using host::HostActivity;
using host::HostArg;
using host::HostCall;

namespace {

// Puts a recording host behind the bridge, so a test can see each call that got through, choose
// the answers to questions and declare methods missing.
class HostActivityTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        HostActivity::setBackend(recorder);
    }
    void TearDown() override {
        HostActivity::setBackend(nullptr);
        // Tests may install a callback that captures the fixture. It is held by the class, so left
        // in place it would point at a destroyed object.
        HostActivity::setOnWindowFocusChanged({});
        EngineFixture::TearDown();
    }

    std::shared_ptr<host::RecordingHost> recorder = std::make_shared<host::RecordingHost>();
};

TEST_F(HostActivityTest, EachMethodGoesToTheHostByNameAndDescriptor) {
    // Pairs a call with what the host should receive, so that one loop can check every method
    // alike.
    struct Case {
        std::function<void()> invoke;
        HostCall expected;
    };
    // Descriptors follow the JNI form: argument types in parentheses, then the return type. Z is a
    // boolean, F a float, V nothing, and a class name stands between L and a semicolon, so
    // `(Ljava/lang/String;Z)V` takes a string and a boolean and returns nothing.
    const Case cases[] = {
        {HostActivity::fromCPPSoundTapChalk, {"fromCPPSoundTapChalk", "()V", {}}},
        {[] { HostActivity::fromCPPSoundMovingChalkPlay(2.5f); },
         {"fromCPPSoundMovingChalkPlay", "(F)V", {2.5f}}},
        {HostActivity::fromCPPSoundMovingChalkStop, {"fromCPPSoundMovingChalkStop", "()V", {}}},
        {[] { HostActivity::fromCPPToast("Allô 😀", false); },
         {"fromCPPToast", "(Ljava/lang/String;Z)V", {std::string("Allô 😀"), false}}},
        {HostActivity::fromCPPShowLoading, {"fromCPPShowLoading", "()V", {}}},
        {HostActivity::fromCPPHideLoading, {"fromCPPHideLoading", "()V", {}}},
        {[] { HostActivity::fromCPPCanShare(); }, {"fromCPPCanShare", "()Z", {}}},
        {[] { HostActivity::fromCPPShare("/w/tempShareImage.png"); },
         {"fromCPPShare", "(Ljava/lang/String;)V", {std::string("/w/tempShareImage.png")}}},
    };
    for (const Case& c : cases) {
        recorder->clear();
        c.invoke();
        // Stops the test here if nothing was recorded, since the next line reads the first entry.
        ASSERT_EQ(recorder->calls().size(), 1u) << c.expected.method;
        EXPECT_EQ(recorder->calls()[0], c.expected) << c.expected.method;
    }
}

TEST_F(HostActivityTest, QuestionGetsTheHostsAnswerAndFalseWhenTheMethodIsMissing) {
    // Until an answer is set, the recording host says no.
    EXPECT_FALSE(HostActivity::fromCPPCanShare());
    recorder->setAnswer("fromCPPCanShare", true);
    EXPECT_TRUE(HostActivity::fromCPPCanShare());

    recorder->clear();
    recorder->setMissing("fromCPPCanShare");
    recorder->setMissing("fromCPPToast");
    test::LogCapture log;
    // A missing method gives the same false as a host that says no, even though the answer set
    // earlier was true.
    EXPECT_FALSE(HostActivity::fromCPPCanShare());
    HostActivity::fromCPPToast("Bonjour", false);
    // The calls before this one found no method; a method that does exist must still get through
    // after them.
    HostActivity::fromCPPSoundTapChalk();
    EXPECT_EQ(recorder->count("fromCPPCanShare") + recorder->count("fromCPPToast"), 0u);
    EXPECT_EQ(recorder->count("fromCPPSoundTapChalk"), 1u);
    EXPECT_TRUE(log.lines().empty()) << "a missing method is not reported";
}

TEST_F(HostActivityTest, WithoutAHostEveryCallIsSkipped) {
    HostActivity::setBackend(nullptr);
    test::LogCapture log;
    HostActivity::fromCPPToast("Bonjour", false);
    EXPECT_FALSE(HostActivity::fromCPPCanShare());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HostActivityTest, CallThatDoesNotMatchItsDescriptorIsRefusedWithALogLine) {
    struct Case {
        HostCall call;
        bool question;
    };
    // The first five rows pass arguments that do not fit the descriptor: a wrong type, one too few
    // or one too many. The next two ask for the wrong kind of result, a boolean method called as
    // void and a void method asked a question. The others have descriptors that are not accepted:
    // an integer argument, a class name without its semicolon, a class other than String, missing
    // or unclosed parentheses, two return types, and nothing at all.
    const Case cases[] = {
        {{"m", "(Z)V", {std::string("text")}}, false},
        {{"m", "(Z)V", {}}, false},
        {{"m", "()V", {true}}, false},
        {{"m", "(F)V", {true}}, false},
        {{"m", "(Ljava/lang/String;)V", {1.0f}}, false},
        {{"m", "()Z", {}}, false},
        {{"m", "()V", {}}, true},
        {{"m", "(I)V", {}}, false},
        {{"m", "(Ljava/lang/String)V", {std::string("x")}}, false},
        {{"m", "(Ljava/lang/Object;)V", {std::string("x")}}, false},
        {{"m", "Z", {}}, true},
        {{"m", "(Z", {true}}, false},
        {{"m", "()VV", {}}, false},
        {{"m", "", {}}, false},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        // The kind of call matters as much as the descriptor: `()V` is fine for `callVoid` and
        // refused by `callBool`.
        if (c.question) {
            EXPECT_FALSE(HostActivity::callBool(c.call));
        } else {
            HostActivity::callVoid(c.call);
        }
        // The check comes before the host is reached, so nothing is recorded, and each refusal
        // logs exactly one line.
        EXPECT_TRUE(recorder->calls().empty()) << c.call.descriptor;
        EXPECT_EQ(log.count("Host call m"), 1u) << c.call.descriptor;
    }
}

TEST_F(HostActivityTest, AnyMethodCanBeCalledByNameAndDescriptor) {
    // The plain values are turned into host arguments in the order given. A literal such as
    // "court" is a pointer, which C++ would also convert to a boolean, so the comparison below
    // makes sure that it arrives as a string.
    HostActivity::callVoid("fromCPPVibrate", "(FZLjava/lang/String;)V", 0.25f, true, "court");
    recorder->setAnswer("fromCPPHasCamera", true);
    EXPECT_TRUE(HostActivity::callBool("fromCPPHasCamera", "(Z)Z", false));
    ASSERT_EQ(recorder->calls().size(), 2u);
    EXPECT_EQ(recorder->calls()[0].args, (std::vector<HostArg>{0.25f, true, std::string("court")}));
    EXPECT_EQ(recorder->calls()[1].args, std::vector<HostArg>{false});
}

// Adds a focus callback that notes each report and the thread it ran on, so tests can tell both
// when and where it was delivered. The inherited `TearDown` removes it again.
class FocusReportTest : public HostActivityTest {
protected:
    void SetUp() override {
        HostActivityTest::SetUp();
        HostActivity::setOnWindowFocusChanged([this](bool hasFocus) {
            reports.push_back(hasFocus);
            threads.push_back(std::this_thread::get_id());
        });
    }
    std::vector<bool> reports;
    std::vector<std::thread::id> threads;
};

TEST_F(FocusReportTest, ReportFromAnotherThreadWaitsForTheNextFrameOnTheMainThread) {
    std::thread ui([] { HostActivity::windowFocusChanged(true); });
    // Waiting for the thread makes sure the report has been handed over, so an empty list means
    // that it is held back and not merely late. Only then does a frame deliver it.
    ui.join();
    EXPECT_TRUE(reports.empty());
    frames(1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    // The callback ran on the thread that runs the frames, not on the one that made the report.
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(FocusReportTest, ReportOnTheMainThreadRunsAtOnce) {
    // No frame is run in this test, so both reports must have been delivered inside the calls
    // themselves, in order.
    HostActivity::windowFocusChanged(false);
    HostActivity::windowFocusChanged(true);
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

TEST_F(FocusReportTest, ReportWithoutARunnerIsDroppedAndCreatesNone) {
    // With the runner gone there is no frame to wait for. The report is tried from another thread
    // and from this one, since the two take different paths.
    engine::SceneRunner::destroyInstance();
    std::thread ui([] { HostActivity::windowFocusChanged(true); });
    ui.join();
    HostActivity::windowFocusChanged(true);
    // Looks for a runner without making one, so null shows that neither report brought it back.
    EXPECT_EQ(engine::SceneRunner::existingInstance(), nullptr);
    EXPECT_TRUE(reports.empty());
}

} // namespace
