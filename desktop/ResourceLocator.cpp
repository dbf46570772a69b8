/*
 * Finds the resource folder by trying candidates in a fixed order and testing each for the probe
 * file. forThisProgram gathers the candidates and locate takes them, letting search choose one and
 * then making it absolute. A folder named by the option or the environment is final: if it fails
 * the test, the search ends with an error instead of moving on to the next place.
 */
#include "desktop/ResourceLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace desktop {
namespace {

namespace fs = std::filesystem;

bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    // equivalent compares the folders themselves, so different spellings and links match; with ec
    // a missing folder gives false instead of an exception.
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

std::string noTree(const std::string& dir) {
    return dir + " holds no Tabrio resources (no " + ResourceLocator::PROBE + " in it)";
}

} // namespace

bool ResourceLocator::holdsResources(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / PROBE, ec);
}

std::string ResourceLocator::locate(const ResourceSearch& s, std::string& error) {
    std::string root = search(s, error);
    std::error_code ec;
    // Absolute, so that the tree stays found whatever the working directory becomes.
    return root.empty() ? root : fs::absolute(root, ec).lexically_normal().string();
}

std::string ResourceLocator::search(const ResourceSearch& s, std::string& error) {
    if (!s.option.empty()) {
        if (holdsResources(s.option)) {
            return s.option;
        }
        error = "--resources: " + noTree(s.option);
        return {};
    }
    if (!s.environment.empty()) {
        if (holdsResources(s.environment)) {
            return s.environment;
        }
        error = "TABRIO_RESOURCES: " + noTree(s.environment);
        return {};
    }
    fs::path programDir = fs::path(s.program).parent_path();
    std::string installed;
    if (!s.program.empty()) {
        // With program /opt/bin/app and installed ../share/app this gives /opt/share/app.
        installed = (programDir / s.installed).lexically_normal().string();
        if (holdsResources(installed)) {
            return installed;
        }
    }
    // The build's tree counts only when the program sits in the build's own folder, so a copy run
    // from elsewhere does not pick it up.
    if (sameFolder(programDir.string(), s.buildProgramDir) && holdsResources(s.buildTree)) {
        return s.buildTree;
    }
    error = "no pictures, fonts or texts found: " +
            (installed.empty() ? std::string("the program cannot tell where it is")
                               : noTree(installed)) +
            ". Reinstall Tabrio, or name the folder with --resources DIR.";
    return {};
}

ResourceSearch ResourceLocator::forThisProgram(const std::string& option) {
    ResourceSearch s;
    s.option = option;
    if (const char* env = std::getenv("TABRIO_RESOURCES")) {
        s.environment = env;
    }
    std::error_code ec;
    // If the link cannot be read, program stays empty and search skips the installed tree.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        s.program = self.string();
    }
    s.installed = TABRIO_INSTALLED_RESOURCES;
    s.buildProgramDir = TABRIO_BUILD_PROGRAM_DIR;
    s.buildTree = TABRIO_BUILD_RESOURCES;
    return s;
}

} // namespace desktop
