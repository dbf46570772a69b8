// Parents' settings for the window: a system-wide /etc/tabrio.conf and a per-user
// tabrio.conf in the user's configuration folder that overrides it. Lines are
// "key = value" or "# comment"; anything else, an unknown key or a value that is neither
// true nor false stops the program with the file and line, so a mistyped lock never
// goes unnoticed.
#pragma once

#include "desktop/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct ConfigSettings {
    std::optional<bool> kiosk;
    std::optional<bool> fullscreen;
};

class ConfigFile {
public:
    static constexpr char SYSTEM_PATH[] = "/etc/tabrio.conf";

    // One file's text, named `origin` in errors ("FILE:LINE: why"); later files override
    // earlier ones, so each parse adds to `into`.
    static bool parse(const std::string& text, const std::string& origin, ConfigSettings& into,
                      std::string& error);
    // A file that is not there holds no settings; one that cannot be read is an error.
    static bool load(const std::string& path, ConfigSettings& into, std::string& error);
    // $XDG_CONFIG_HOME/tabrio/tabrio.conf (when absolute), else
    // ~/.config/tabrio/tabrio.conf; empty without a home.
    static std::string userPath();
    // Reads `paths` in order (by default the system's, then the user's) and switches on
    // what they set on; the command line's switches stay on whatever the files say.
    static bool apply(Options& options, std::string& error);
    static bool apply(Options& options, const std::vector<std::string>& paths, std::string& error);
};

} // namespace desktop
