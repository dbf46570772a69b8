// The app as the phone runs it: a Java program loads libtabrio.so under CheckJNI, starts
// the engine with a files folder, the language and the resources packed in an archive,
// and sends a drawing as touches, a trip to the background and focus reports. Its last
// frame must be the headless session's of the same steps, pixel for pixel, and the host
// activity must have received the same calls by name, descriptor and arguments.
#include "desktop/CommandLine.h"
#include "desktop/HeadlessRunner.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>
#include <zip.h>

namespace {

namespace fs = std::filesystem;

constexpr int kHeight = 768;

// One step of both sessions; touches in board points (y up), as a script has them.
struct Step {
    const char* kind; // down, move, up, pause, resume, focus
    float x = 0, y = 0;
    bool value = false;
};

const Step kDrawing[] = {
    {"down", 300, 420},     {"move", 340, 450},    {"move", 400, 470}, {"move", 470, 460},
    {"move", 530, 420},     {"up", 530, 420},      {"down", 320, 300}, {"move", 380, 310},
    {"move", 450, 330},     {"up", 450, 330},      {"pause"},          {"resume"},
    {"focus", 0, 0, false}, {"focus", 0, 0, true}, {"down", 600, 500}, {"move", 640, 430},
    {"move", 700, 380},     {"up", 700, 380},
};

std::string javaSteps() {
    std::ostringstream out;
    for (const Step& s : kDrawing) {
        std::string kind = s.kind;
        if (kind == "focus") {
            out << "focus " << (s.value ? "true" : "false") << "\n";
        } else if (kind == "pause" || kind == "resume") {
            out << kind << "\n";
        } else {
            out << kind << " 0 " << s.x << " " << kHeight - s.y << "\n";
        }
    }
    return out.str();
}

// The same steps as a headless script: the background trip also loses the graphics
// context, as the phone's new surface does.
std::string headlessScript() {
    std::ostringstream out;
    out << "{\"steps\": [";
    const char* separator = "";
    for (const Step& s : kDrawing) {
        std::string kind = s.kind;
        out << separator;
        separator = ",\n";
        if (kind == "pause") {
            out << R"({"do": "background", "value": true})";
        } else if (kind == "resume") {
            out << R"({"do": "lose_context"}, {"do": "background", "value": false})";
        } else if (kind == "focus") {
            out << R"({"do": "focus", "value": )" << (s.value ? "true" : "false") << "}";
        } else {
            out << R"({"do": ")" << kind << R"(", "id": 0, "x": )" << s.x << ", \"y\": " << s.y
                << "}";
        }
    }
    out << "]}\n";
    return out.str();
}

// Packs the resource tree under "assets/", stored, as an app package holds it.
void packAssets(const std::string& tree, const std::string& archivePath) {
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::string name = "assets/" + fs::relative(entry.path(), tree).string();
        zip_source_t* source = zip_source_file(archive, entry.path().c_str(), 0, -1);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        ASSERT_GE(index, 0) << name;
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// A float argument as the shortest text that reads back the same, whoever wrote it.
std::string floatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// "method<TAB>descriptor<TAB>args…" with floats normalised, from the Java host's lines.
std::vector<std::string> javaCalls(const std::string& path) {
    std::vector<std::string> calls;
    for (const std::string& line : lines(path)) {
        std::istringstream fields(line);
        std::string method, descriptor, arg;
        std::getline(fields, method, '\t');
        std::getline(fields, descriptor, '\t');
        std::string call = method + "\t" + descriptor;
        while (std::getline(fields, arg, '\t')) {
            call += "\t" + (descriptor == "(F)V" ? floatText(std::stof(arg)) : arg);
        }
        calls.push_back(call);
    }
    return calls;
}

// The same from the headless session's host log (its host-call lines only).
std::vector<std::string> headlessCalls(const std::string& path) {
    std::vector<std::string> calls;
    for (const std::string& line : lines(path)) {
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        if (!doc.IsObject() || !doc.HasMember("method")) {
            continue;
        }
        std::string call =
            std::string(doc["method"].GetString()) + "\t" + doc["descriptor"].GetString();
        for (const auto& arg : doc["args"].GetArray()) {
            if (arg.IsBool()) {
                call += arg.GetBool() ? "\ttrue" : "\tfalse";
            } else if (arg.IsNumber()) {
                call += "\t" + floatText(static_cast<float>(arg.GetDouble()));
            } else {
                call += std::string("\t") + arg.GetString();
            }
        }
        calls.push_back(call);
    }
    return calls;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PhoneSession, JavaDrivenAppDrawsWhatTheHeadlessSessionDrawsAndCallsTheSameHost) {
    const char* resources = std::getenv("TABRIO_RESOURCES");
    ASSERT_TRUE(resources && *resources);
    test::TempDir dir;
    fs::create_directories(dir.path() + "phone-files");
    fs::create_directories(dir.path() + "headless-files");
    std::string archive = dir.path() + "base.apk";
    packAssets(resources, archive);
    std::string steps = dir.write("steps.txt", javaSteps());
    std::string script = dir.write("script.json", headlessScript());

    std::string phonePng = dir.path() + "phone.png";
    std::string command = std::string(TABRIO_JAVA) + " -Xcheck:jni -Djava.awt.headless=true" +
                          " -Djava.library.path=" + TABRIO_PHONE_LIBRARY_DIR + " -cp " +
                          TABRIO_PHONE_CLASSES + " org.tabrio.PhoneSession " + dir.path() +
                          "phone-files " + archive + "!/assets " + steps + " " + phonePng + " " +
                          dir.path() + "calls.txt " + dir.path() + "log.txt > " + dir.path() +
                          "java-output.txt 2>&1";
    int status = std::system(command.c_str());
    std::string javaOutput = readAll(dir.path() + "java-output.txt");
    ASSERT_EQ(status, 0) << javaOutput;
    // CheckJNI warns about every call whose exception was not checked, and more.
    EXPECT_EQ(javaOutput.find("WARNING"), std::string::npos) << javaOutput;
    EXPECT_EQ(javaOutput.find("FATAL"), std::string::npos) << javaOutput;

    desktop::Options options;
    options.mode = desktop::Options::Mode::Headless;
    options.language = "en";
    options.dataDir = dir.path() + "headless-files";
    options.resourceDir = resources;
    options.scriptPath = script;
    options.screenshotPath = dir.path() + "headless.png";
    options.hostLogPath = dir.path() + "host-log.jsonl";
    ASSERT_EQ(desktop::HeadlessRunner::run(options), 0);

    engine::Ptr<engine::Image> phone = engine::Image::createFromFile(phonePng);
    engine::Ptr<engine::Image> headless = engine::Image::createFromFile(options.screenshotPath);
    ASSERT_TRUE(phone && headless);
    ASSERT_EQ(phone->getWidth(), headless->getWidth());
    ASSERT_EQ(phone->getHeight(), headless->getHeight());
    size_t differing = 0;
    for (size_t i = 0; i < phone->getDataSize(); ++i) {
        differing += phone->getData()[i] != headless->getData()[i];
    }
    EXPECT_EQ(differing, 0u) << "channel values differ between " << phonePng << " and "
                             << options.screenshotPath;

    std::vector<std::string> calls = javaCalls(dir.path() + "calls.txt");
    EXPECT_EQ(calls, headlessCalls(options.hostLogPath));
    // Three strokes: a tap, moving-chalk levels and a stop each.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "fromCPPSoundTapChalk\t()V"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "fromCPPSoundMovingChalkStop\t()V"), 3);

    // The engine's log reaches the host's logger; the settings live in the files folder.
    std::vector<std::string> log = lines(dir.path() + "log.txt");
    EXPECT_NE(
        std::find(log.begin(), log.end(), "Used resolution for ressources images-ipad is 1024x768"),
        log.end());
    EXPECT_TRUE(fs::exists(dir.path() + "phone-files/settings.sqlite"));
}

} // namespace
