/*
 * Finds a user folder, such as the one for pictures, in the XDG user-dirs.dirs file. lookup picks
 * the file with filePath and reads it whole, and find goes through its lines with quotedValue,
 * which accepts plain quoted assignments and never runs a shell. An empty result means that no
 * usable folder was found.
 */
#include "desktop/UserDirs.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace desktop {
namespace {

const std::string HOME_VARIABLE = "$HOME";

struct Value {
    bool underHome = false; // began with $HOME
    std::string text;       // the rest, escapes undone
};

// The value of `key="…"` on one line; nothing when the line is not such an assignment
// or its value holds what a shell would expand or run.
std::optional<Value> quotedValue(const std::string& line, const std::string& key) {
    size_t at = line.find_first_not_of(" \t");
    // The order matters: the second compare starts within the line only because the key has
    // already matched.
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0 ||
        line.compare(at + key.size(), 2, "=\"") != 0) {
        return std::nullopt;
    }
    Value value;
    size_t i = at + key.size() + 2;
    bool closed = false;
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            closed = true;
            ++i;
            break;
        }
        if (c == '\\') {
            // A backslash takes the next character literally, so \$ gives a plain dollar sign.
            if (++i == line.size()) {
                return std::nullopt;
            }
            value.text += line[i];
            continue;
        }
        bool atStart = i == at + key.size() + 2;
        if (c == '$' && atStart && line.compare(i, HOME_VARIABLE.size(), HOME_VARIABLE) == 0) {
            value.underHome = true;
            // One less than the name's length, because the loop's own ++i adds the last step.
            i += HOME_VARIABLE.size() - 1;
            continue;
        }
        if (c == '$' || c == '`') {
            return std::nullopt;
        }
        value.text += c;
    }
    // i is now just past the closing quote, where only blanks may follow.
    if (!closed || line.find_first_not_of(" \t", i) != std::string::npos) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The last usable line wins, as it would in a shell; an unusable later one leaves the earlier
// result.
std::string UserDirs::find(const std::string& text, const std::string& key,
                           const std::string& home) {
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::optional<Value> value = quotedValue(line, key);
        if (!value) {
            continue;
        }
        const std::string& rest = value->text;
        if (value->underHome) {
            // With home "/home/u", "$HOME/Pictures" gives "/home/u/Pictures", while "$HOMEwork" is
            // refused because no slash follows.
            if (!home.empty() && (rest.empty() || rest[0] == '/')) {
                found = home + rest;
            }
        } else if (!rest.empty() && rest[0] == '/') {
            found = rest;
        }
    }
    return found;
}

std::string UserDirs::filePath(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of .config under home.
    if (config && config[0] == '/') {
        return std::string(config) + "/user-dirs.dirs";
    }
    return home.empty() ? std::string() : home + "/.config/user-dirs.dirs";
}

std::string UserDirs::lookup(const std::string& key, const std::string& home) {
    std::string path = filePath(home);
    std::ifstream in(path);
    if (path.empty() || !in) {
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return find(text.str(), key, home);
}

} // namespace desktop
