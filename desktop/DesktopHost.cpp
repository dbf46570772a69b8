/*
 * Carries out the app's host calls on the desktop: callVoid and callBool compare the method name
 * and pass the call on to the chalk sounds, the overlay or the sharing code, logging it if there
 * is a log sink. Sharing reads the picture on the calling thread, writes the copy on the runner's
 * background thread and posts the outcome to the main thread as a toast. The overlay is handed to
 * the runner on construction and withdrawn on destruction.
 */
#include "desktop/DesktopHost.h"

#include "desktop/PicturesFolder.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "host/JsonLine.h"
#include "settings/LanguageManager.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <vector>

namespace desktop {
namespace {

// Anything but exactly one float argument counts as 0, so a malformed call still gives the sound
// code a defined value.
float floatArg(const host::HostCall& call) {
    return call.args.size() == 1 && std::holds_alternative<float>(call.args[0])
               ? std::get<float>(call.args[0])
               : 0.0f;
}

// The pointer refers into `call` and is valid only as long as the call is; null means that the
// first argument is absent or not text.
const std::string* textArg(const host::HostCall& call) {
    return !call.args.empty() && std::holds_alternative<std::string>(call.args[0])
               ? &std::get<std::string>(call.args[0])
               : nullptr;
}

// An empty file gives an empty vector; nullopt is kept for a file that cannot be opened or fails
// while being read.
std::optional<std::vector<char>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return data;
}

// The picture handed over is the app's own file, of no use once read: it goes, unless
// it lies outside the app's writable directory (then it is not ours to delete).
void forgetSharedFile(const std::string& path) {
    const std::string& own = engine::FileUtils::getInstance().getWritablePath();
    // An empty folder name would match every path as a prefix, hence the first test. The "/../"
    // test turns away paths that start in the folder but climb out of it. A file already gone is
    // not worth a log line.
    if (!own.empty() && path.compare(0, own.size(), own) == 0 &&
        path.find("/../") == std::string::npos && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        engine::log("share: cannot remove %s: %s", path.c_str(), std::strerror(errno));
    }
}

} // namespace

std::shared_ptr<DesktopHost> DesktopHost::create(std::shared_ptr<host::HostLogSink> log,
                                                 bool toSpeakers) {
    // std::make_shared cannot reach the private constructor. The shared_ptr is needed because
    // share() relies on weak_from_this().
    return std::shared_ptr<DesktopHost>(new DesktopHost(std::move(log), toSpeakers));
}

DesktopHost::DesktopHost(std::shared_ptr<host::HostLogSink> log, bool toSpeakers)
    : log_(std::move(log)), chalk_(toSpeakers), overlay_(HostOverlay::create()) {
    engine::SceneRunner::instance().setHostOverlay(overlay_);
}

DesktopHost::~DesktopHost() {
    engine::SceneRunner* runner = engine::SceneRunner::existingInstance();
    // If another overlay has been installed since, it must stay.
    if (runner && runner->getHostOverlay() == overlay_.get()) {
        runner->setHostOverlay(nullptr);
    }
}

void DesktopHost::log(const host::HostCall& call, const bool* result) {
    if (!log_) {
        return;
    }
    host::JsonLine line;
    line.addInteger("frame", static_cast<int64_t>(engine::SceneRunner::instance().getFrameCount()))
        .addString("method", call.method)
        .addString("descriptor", call.descriptor)
        .addArgs("args", call.args);
    if (result) {
        line.addBool("result", *result);
    }
    log_->writeLine(line.str());
}

void DesktopHost::callVoid(const host::HostCall& call) {
    // Logged before the method is looked at, so names with no branch below are logged too and then
    // ignored.
    log(call, nullptr);
    const std::string& m = call.method;
    if (m == "fromCPPSoundTapChalk") {
        chalk_.tap();
    } else if (m == "fromCPPSoundMovingChalkPlay") {
        chalk_.play(floatArg(call));
    } else if (m == "fromCPPSoundMovingChalkStop") {
        chalk_.stop();
    } else if (m == "fromCPPToast") {
        // The flag asks for nothing on this host: every toast shows for the same time.
        if (const std::string* text = textArg(call)) {
            overlay_->showToast(*text);
        }
    } else if (m == "fromCPPShowLoading") {
        overlay_->showLoading();
    } else if (m == "fromCPPHideLoading") {
        overlay_->hideLoading();
    } else if (m == "fromCPPShare") {
        if (const std::string* path = textArg(call)) {
            share(*path);
        }
    }
}

bool DesktopHost::callBool(const host::HostCall& call) {
    // The folder is prepared only for fromCPPCanShare; other methods answer false. Logging waits
    // until the answer is known.
    bool result =
        call.method == "fromCPPCanShare" && PicturesFolder::prepare(PicturesFolder::location());
    log(call, &result);
    return result;
}

std::string DesktopHost::fill(const std::string& text, const std::string& value) {
    // For "In %s." and "Art", `at` is 3 and the result is "In " + "Art" + "."; a text without "%s"
    // comes back unchanged.
    size_t at = text.find("%s");
    return at == std::string::npos ? text : text.substr(0, at) + value + text.substr(at + 2);
}

void DesktopHost::share(const std::string& path) {
    std::string folder = PicturesFolder::location();
    auto& language = LanguageManager::getInstance();
    std::string shown = PicturesFolder::displayName(folder);
    // Both toast texts are made before the task starts, so the background thread carries finished
    // strings and does not use the language manager.
    std::string failed = fill(language.getStringForKey(COPY_FAILED_KEY), shown);
    // Read now: the app may write its next share picture over this one meanwhile.
    std::optional<std::vector<char>> data = readFile(path);
    forgetSharedFile(path);
    if (!data || !PicturesFolder::prepare(folder)) {
        if (!data) {
            engine::log("share: cannot read %s", path.c_str());
        }
        overlay_->showToast(failed);
        return;
    }
    std::string done = fill(language.getStringForKey(SHARED_KEY), shown);
    // Taken here so that the copy gets the time of the share, not the time when the background
    // task got its turn.
    std::time_t now = std::time(nullptr);
    engine::SceneRunner* runner = &engine::SceneRunner::instance();
    // A weak reference lets the host go while the copy is being written: the file is still
    // finished, and only the toast is dropped.
    std::weak_ptr<DesktopHost> self = weak_from_this();
    // The runner stops its background thread before it goes, so it outlives the task.
    runner->runInBackground([runner, self, folder, now, data = std::move(*data), done, failed] {
        std::string target = PicturesFolder::writeCopy(folder, data, now);
        bool ok = !target.empty();
        if (ok) {
            engine::log("share: the drawing is in %s", target.c_str());
        }
        runner->postToMainThread([self, ok, done, failed] {
            if (std::shared_ptr<DesktopHost> host = self.lock()) {
                host->overlay_->showToast(ok ? done : failed);
            }
        });
    });
}

} // namespace desktop
