// The desktop's user folders as xdg-user-dirs keeps them in user-dirs.dirs, read without
// a shell: each line is XDG_NAME_DIR="$HOME/sub" or XDG_NAME_DIR="/path", and anything
// else (a command, another variable, an unclosed quote) is not a folder.
#pragma once

#include <string>

namespace desktop {

class UserDirs {
public:
    // The folder `key` (such as "XDG_PICTURES_DIR") names in the file's text, the last
    // such line winning, as it would in the shell; empty when no line names it in a form
    // allowed. "$HOME" needs a `home`.
    static std::string find(const std::string& text, const std::string& key,
                            const std::string& home);
    // Where the file lives: $XDG_CONFIG_HOME (when absolute) or ~/.config, then
    // "user-dirs.dirs"; empty without either.
    static std::string filePath(const std::string& home);
    // The folder read from that file, or empty.
    static std::string lookup(const std::string& key, const std::string& home);
};

} // namespace desktop
