/*
 * Chooses a folder for shared pictures, makes it usable and writes time-stamped copies into it.
 * The chosen location goes first through prepare, which creates the folders and tests writing, and
 * then to writeCopy, which picks a name not yet taken. writeCopy does not call prepare itself, so
 * that is left to the caller. No state is kept between calls: the folder is passed along each
 * time, and failures come back as false or an empty string.
 */
#include "desktop/PicturesFolder.h"

#include "desktop/UserDirs.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {
namespace {

const char* const SUBFOLDER = "Tabrio";
// More copies in one second than anyone makes by hand.
constexpr int MAX_SUFFIX = 1000;

std::string home() {
    // A relative HOME counts as none, since paths built on it would depend on the working
    // directory.
    const char* h = std::getenv("HOME");
    return h && h[0] == '/' ? std::string(h) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
    // The size check keeps a lone "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link still counts as a taken name.
    return ::lstat(path.c_str(), &st) == 0;
}

// mkdir -p: each missing folder on the way is made.
bool makeFolders(const std::string& path) {
    // The search starts after the leading slash: /a/b/c makes /a, then /a/b, and last, when no
    // slash is left, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            engine::log("share: cannot create %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

} // namespace

std::string PicturesFolder::location() {
    std::string h = withoutTrailingSlashes(home());
    std::string pictures = UserDirs::lookup("XDG_PICTURES_DIR", h);
    if (pictures.empty()) {
        const char* xdg = std::getenv("XDG_PICTURES_DIR");
        if (xdg && xdg[0] == '/') {
            pictures = xdg;
        } else if (!h.empty()) {
            pictures = h + "/Pictures";
        } else {
            return {};
        }
    }
    return withoutTrailingSlashes(pictures) + "/" + SUBFOLDER;
}

bool PicturesFolder::prepare(const std::string& folder) {
    if (folder.empty()) {
        engine::log("share: no pictures folder (neither the desktop's user folders, "
                    "XDG_PICTURES_DIR nor HOME name one)");
        return false;
    }
    if (!makeFolders(folder)) {
        return false;
    }
    // makeFolders accepts EEXIST, which a plain file gives too, so the type is checked here; stat
    // follows a link to a folder.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        engine::log("share: %s is not a folder", folder.c_str());
        return false;
    }
    // Permission bits say nothing for root or on read-only mounts: try it.
    std::string probe = folder + "/.tabrio-probe-XXXXXX";
    // mkstemp fills in the X's inside probe itself, so the unlink below removes the very file made
    // here.
    int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        engine::log("share: cannot write in %s: %s", folder.c_str(), std::strerror(errno));
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string PicturesFolder::freeName(const std::string& folder, std::time_t when,
                                     const std::string& extension) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    std::string base = std::string(SUBFOLDER) + " " + stamp;
    std::string name = base + extension;
    // The plain name is tried first, then " (2)" up to " (1000)".
    for (int n = 2; exists(folder + "/" + name); ++n) {
        if (n > MAX_SUFFIX) {
            return {};
        }
        name = base;
        name.append(" (").append(std::to_string(n)).append(")").append(extension);
    }
    return name;
}

std::string PicturesFolder::writeCopy(const std::string& folder, const std::vector<char>& bytes,
                                      std::time_t when) {
    // A WebP file starts with RIFF, four size bytes and WEBP, 12 bytes in all; the length is
    // tested first so that shorter input is not read past its end.
    bool webp = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
    std::string name = freeName(folder, when, webp ? ".webp" : ".png");
    if (name.empty()) {
        engine::log("share: no free name left in %s", folder.c_str());
        return {};
    }
    std::string target = folder + "/" + name;
    if (!engine::FileUtils::writeFileAtomically(target, bytes.data(), bytes.size())) {
        return {};
    }
    return target;
}

std::string PicturesFolder::displayName(const std::string& folder) {
    std::string h = withoutTrailingSlashes(home());
    // The slash test keeps a home of /home/a from matching /home/ab; a home of "/" or none
    // shortens nothing.
    if (h.size() > 1 && folder.compare(0, h.size(), h) == 0 &&
        (folder.size() == h.size() || folder[h.size()] == '/')) {
        std::string shown = "~";
        shown.append(folder, h.size());
        return shown;
    }
    return folder;
}

} // namespace desktop
