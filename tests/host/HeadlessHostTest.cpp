// The scripted sessions' host log: one JSON line per call, escaping for any text, and a
// log file shared in order with the desktop's own records.
#include "host/HeadlessHost.h"

#include "host/HostActivity.h"
#include "host/HostLogFile.h"
#include "host/JsonLine.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

using host::HostActivity;
using host::JsonLine;

namespace {

// Copies each line into a string of its own, because the view passed in need not outlive the call.
struct LineSink : host::HostLogSink {
    void writeLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Puts a headless host behind the bridge for each test. The host and the fixture share the sink,
// so the tests can read the lines as soon as a call returns.
class HeadlessHostTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        HostActivity::setBackend(std::make_shared<host::HeadlessHost>(sink));
    }
    void TearDown() override {
        // The backend is set on the class, not on an object, so it would outlast this test and
        // take the calls of the next one.
        HostActivity::setBackend(nullptr);
        EngineFixture::TearDown();
    }

    std::shared_ptr<LineSink> sink = std::make_shared<LineSink>();
};

TEST_F(HeadlessHostTest, EachCallIsOneJsonLineWithItsFrame) {
    // The frame number in a line is the count of frames run so far: 12 for the toast, then 13 for
    // everything after one more frame.
    frames(12);
    HostActivity::fromCPPToast("Allô \"chef\" 😀", false);
    frames(1);
    // Must be written as 0.7. Widened to a double and printed in full it would be
    // 0.699999988079071.
    HostActivity::fromCPPSoundMovingChalkPlay(0.7f);
    HostActivity::fromCPPSoundTapChalk();
    // This host answers yes to sharing, and the answer joins the line as `result`; calls that
    // return nothing have no such field.
    EXPECT_TRUE(HostActivity::fromCPPCanShare());
    HostActivity::fromCPPShare("/home/ana/.local/share/tabrio/tempShareImage.png");

    // Neighbouring literals join, so the toast and the share each take two literals for one line,
    // and the list has five entries for five calls.
    const std::vector<std::string> expected = {
        R"({"frame":12,"method":"fromCPPToast","descriptor":"(Ljava/lang/String;Z)V",)"
        R"("args":["Allô \"chef\" 😀",false]})",
        R"({"frame":13,"method":"fromCPPSoundMovingChalkPlay","descriptor":"(F)V","args":[0.7]})",
        R"({"frame":13,"method":"fromCPPSoundTapChalk","descriptor":"()V","args":[]})",
        R"({"frame":13,"method":"fromCPPCanShare","descriptor":"()Z","args":[],"result":true})",
        R"({"frame":13,"method":"fromCPPShare","descriptor":"(Ljava/lang/String;)V",)"
        R"("args":["/home/ana/.local/share/tabrio/tempShareImage.png"]})",
    };
    EXPECT_EQ(sink->lines, expected);
}

TEST_F(HeadlessHostTest, OtherQuestionsAreAnsweredNoAndLevelsThatAreNotNumbersAreNull) {
    EXPECT_FALSE(HostActivity::callBool("fromCPPHasCamera", "()Z"));
    // JSON has no way to write a NaN or an infinity as a number, so both become null and the line
    // stays valid. A whole level such as -2 is written without a fraction.
    HostActivity::fromCPPSoundMovingChalkPlay(std::numeric_limits<float>::quiet_NaN());
    HostActivity::fromCPPSoundMovingChalkPlay(-std::numeric_limits<float>::infinity());
    HostActivity::fromCPPSoundMovingChalkPlay(-2.0f);
    ASSERT_EQ(sink->lines.size(), 4u);
    EXPECT_NE(sink->lines[0].find(R"("result":false)"), std::string::npos);
    EXPECT_NE(sink->lines[1].find(R"("args":[null])"), std::string::npos);
    EXPECT_NE(sink->lines[2].find(R"("args":[null])"), std::string::npos);
    EXPECT_NE(sink->lines[3].find(R"("args":[-2])"), std::string::npos);
}

TEST(JsonLine, QuotesAnyTextAsValidJson) {
    struct Case {
        std::string text;
        std::string json;
    };
    // The text with a zero byte is given its length, 7, because a plain C string would end at that
    // byte. Control characters are escaped, and so are U+007F, U+0085, U+2028 and U+2029, which
    // JSON would allow as they are; accents, Chinese characters and emoji pass unchanged. Bytes
    // that are not valid UTF-8 turn into U+FFFD: one for a stray 0xFF, one for a sequence cut
    // short at the end, and two for the overlong pair C0 AF.
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {R"(C:\dessins\a.png)", R"("C:\\dessins\\a.png")"},
        {"line\nnext\ttab\rret\bback\fform", R"("line\nnext\ttab\rret\bback\fform")"},
        {std::string("nul\0x\x01\x1f", 7), R"("nul\u0000x\u0001\u001f")"},
        {"del\x7f c1\xC2\x85", R"("del\u007f c1\u0085")"},
        {"sep\xE2\x80\xA8para\xE2\x80\xA9", R"("sep\u2028para\u2029")"},
        {"Élève œuf 中文 😀", R"("Élève œuf 中文 😀")"},
        {"/ stays", R"("/ stays")"},
        {"bad\xff end\xC3", "\"bad\xEF\xBF\xBD end\xEF\xBF\xBD\""},
        {"over\xC0\xAF long", "\"over\xEF\xBF\xBD\xEF\xBF\xBD long\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonLine::quote(c.text), c.json) << c.text;
    }
}

TEST(JsonLine, KeysAreQuotedAndFieldsKeepTheirOrder) {
    std::string line = JsonLine()
                           .addInteger("frame", 3)
                           .addString("sound", "sounds/bin.wav")
                           .addBool("loop", false)
                           .addString("odd \"key\"", "")
                           .str();
    EXPECT_EQ(line, R"({"frame":3,"sound":"sounds/bin.wav","loop":false,"odd \"key\"":""})");
    // With no fields at all the result is still a complete object.
    EXPECT_EQ(JsonLine().str(), "{}");
}

// Gives each test an empty directory of its own for the log file and removes it with everything in
// it afterwards.
class HostLogFileTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // `mkdtemp` writes the name it chose over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/tabrio-hostlog-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Dropping the backend releases the host, and with it the host's hold on the log, before
        // the directory is deleted.
        HostActivity::setBackend(nullptr);
        std::filesystem::remove_all(dir);
        EngineFixture::TearDown();
    }
    static std::vector<std::string> readLines(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path dir;
};

TEST_F(HostLogFileTest, HostCallsAndOtherRecordsShareOneFileInOrder) {
    std::filesystem::path path = dir / "host.jsonl";
    // Leaves an old file in the way. Its line is not in the list expected below, so creating the
    // log has to start the file afresh.
    std::ofstream(path) << "a previous session\n";
    std::shared_ptr<host::HostLogFile> log = host::HostLogFile::create(path);
    ASSERT_NE(log, nullptr);
    // The host and the test write through the same log object, so the lines stand in the order of
    // the calls, whoever made them.
    HostActivity::setBackend(std::make_shared<host::HeadlessHost>(log));

    HostActivity::fromCPPSoundTapChalk();
    log->writeLine(JsonLine().addInteger("frame", 0).addString("url", "mailto:a@b.c").str());
    frames(2);
    HostActivity::fromCPPShowLoading();

    // Read while the log is still open: every line is on disk as soon as it is written.
    EXPECT_EQ(readLines(path),
              (std::vector<std::string>{
                  R"({"frame":0,"method":"fromCPPSoundTapChalk","descriptor":"()V","args":[]})",
                  R"({"frame":0,"url":"mailto:a@b.c"})",
                  R"({"frame":2,"method":"fromCPPShowLoading","descriptor":"()V","args":[]})",
              }));
}

TEST_F(HostLogFileTest, LogThatCannotBeCreatedIsReported) {
    test::LogCapture capture;
    // The directory `missing` does not exist and is not made on the way: the caller gets null and
    // the log gets one line.
    EXPECT_EQ(host::HostLogFile::create(dir / "missing" / "host.jsonl"), nullptr);
    EXPECT_EQ(capture.count("Cannot create the host log"), 1u);
}

} // namespace
