// Where shared drawings go on the desktop: "Tabrio/" in the user's pictures folder (the
// desktop's, from user-dirs.dirs; else $XDG_PICTURES_DIR when absolute; else
// ~/Pictures), made on demand, each drawing under a time-stamped name of its own.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace desktop {

class PicturesFolder {
public:
    // The folder, without a trailing slash; empty when there is no home to put it in.
    static std::string location();
    // Creates the folder if needed and proves a file can be made in it. False, with a
    // log line saying why, when it cannot.
    static bool prepare(const std::string& folder);
    // "Tabrio 2026-12-22 20-31-05.png" in local time, with " (2)", " (3)"… when that
    // name is taken in `folder`; empty when a thousand are. `extension` names the kind of
    // picture (".webp" for a replay).
    static std::string freeName(const std::string& folder, std::time_t when,
                                const std::string& extension = ".png");
    // Writes a picture's bytes into the folder under a free name, atomically, as a
    // ".webp" when they are one (a replay) and a ".png" otherwise. The full path
    // written, or empty (and a log line) on failure.
    static std::string writeCopy(const std::string& folder, const std::vector<char>& bytes,
                                 std::time_t when);
    // The folder as the user reads it: the home directory shown as "~".
    static std::string displayName(const std::string& folder);
};

} // namespace desktop
