// Where the program finds its pictures, fonts, sounds and texts: --resources, else
// $TABRIO_RESOURCES, else share/tabrio beside the installed program, else the build's
// tree when the program runs from the build. What is chosen must hold the tree: a
// wrong folder is an error, never a black board.
#pragma once

#include <string>

namespace desktop {

struct ResourceSearch {
    std::string option;          // --resources
    std::string environment;     // $TABRIO_RESOURCES
    std::string program;         // the running program's path
    std::string installed;       // the installed tree, relative to the program's folder
    std::string buildProgramDir; // where the build puts the program
    std::string buildTree;       // the build's tree
};

class ResourceLocator {
public:
    // The file every resource tree holds.
    static constexpr char PROBE[] = "languages/en.json";

    static bool holdsResources(const std::string& dir);
    // The resource root as an absolute path, or empty with `error` saying where it
    // looked and what to do.
    static std::string locate(const ResourceSearch& search, std::string& error);
    // This program's search: the places the build compiled in, the running program,
    // the environment and the command line's `option`.
    static ResourceSearch forThisProgram(const std::string& option);

private:
    static std::string search(const ResourceSearch& search, std::string& error);
};

} // namespace desktop
