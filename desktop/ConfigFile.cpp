/*
 * Reads the settings files into one ConfigSettings and then merges that into the command line's
 * Options. apply() chooses the paths, load() fetches each file and parse() checks it line by line.
 * An unset optional means that no file has mentioned the key, which is how a later file changes
 * only what it names. The first error ends the whole run before the options are touched.
 */
#include "desktop/ConfigFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace desktop {
namespace {

std::string trimmed(const std::string& s) {
    // Removing the carriage return lets files with Windows line ends parse. Once a first character
    // is found, the search for the last one cannot fail.
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

bool ConfigFile::parse(const std::string& text, const std::string& origin, ConfigSettings& into,
                       std::string& error) {
    // Maps each key to the member it sets. A new setting needs an entry here, its name in the
    // "known" list of the error below, and a line in apply().
    const std::map<std::string, std::optional<bool> ConfigSettings::*> keys = {
        {"kiosk", &ConfigSettings::kiosk},
        {"fullscreen", &ConfigSettings::fullscreen},
    };
    // Works on a copy, so an error halfway through leaves `into` as it was.
    ConfigSettings read = into;
    std::set<std::string> seen;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::string where = origin + ":" + std::to_string(number) + ": ";
        line = trimmed(line);
        // A comment must have its own line: in "kiosk = true # locked" the rest would count as
        // part of the value and be refused.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = where + "expected \"key = value\", not \"" + line + "\"";
            return false;
        }
        std::string key = trimmed(line.substr(0, eq));
        std::string value = trimmed(line.substr(eq + 1));
        auto it = keys.find(key);
        if (it == keys.end()) {
            error = where + "unknown setting \"" + key + "\" (known: fullscreen, kiosk)";
            return false;
        }
        // The set lives for one call, so a key may appear once in each file but not twice in the
        // same one.
        if (!seen.insert(key).second) {
            error = where + "\"" + key + "\" is set twice";
            return false;
        }
        if (value != "true" && value != "false") {
            error = where + key + " is true or false, not \"" + value + "\"";
            return false;
        }
        read.*(it->second) = value == "true";
    }
    into = read;
    return true;
}

bool ConfigFile::load(const std::string& path, ConfigSettings& into, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that some folder in the path is really a file, so the settings file cannot
        // exist either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return true;
        }
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // The type is checked too, because opening a directory as a stream can succeed on some
    // systems.
    if (!S_ISREG(st.st_mode) || !in) {
        error = path + ": cannot be read" + (S_ISREG(st.st_mode) ? "" : " (not a file)");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return parse(text.str(), path, into, error);
}

std::string ConfigFile::userPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        return std::string(config) + "/tabrio/tabrio.conf";
    }
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/.config/tabrio/tabrio.conf"
                                  : std::string();
}

bool ConfigFile::apply(Options& options, std::string& error) {
    std::vector<std::string> paths = {SYSTEM_PATH};
    if (std::string user = userPath(); !user.empty()) {
        paths.push_back(user);
    }
    return apply(options, paths, error);
}

bool ConfigFile::apply(Options& options, const std::vector<std::string>& paths,
                       std::string& error) {
    // Shared by all the paths: with "kiosk = true" in the first file and "kiosk = false" in the
    // second, the result is false.
    ConfigSettings settings;
    for (const std::string& path : paths) {
        if (!load(path, settings, error)) {
            return false;
        }
    }
    // A file can switch an option on but never off: --kiosk with "kiosk = false" stays true.
    options.kiosk = options.kiosk || settings.kiosk.value_or(false);
    options.fullscreen = options.fullscreen || settings.fullscreen.value_or(false);
    return true;
}

} // namespace desktop
