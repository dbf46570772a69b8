#include "desktop/Tabrio.h"

#include "desktop/CommandLine.h"
#include "desktop/ConfigFile.h"
#include "desktop/HeadlessRunner.h"
#include "desktop/ResourceLocator.h"
#include "desktop/Session.h"
#include "desktop/WindowHost.h"
#include "engine/platform/Log.h"
#include "settings_ui/AboutInfo.h"

#include <iostream>

namespace desktop {

int runTabrio(int argc, char** argv) {
    CommandLineResult parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "tabrio: " << parsed.error << "\nRun tabrio --help for the options.\n";
        return 2;
    }
    Options o = *parsed.options;
    switch (o.mode) {
    case Options::Mode::Help:
        std::cout << CommandLine::usage();
        return 0;
    case Options::Mode::Version:
        std::cout << "tabrio " << AboutInfo::version() << "\n";
        return 0;
    case Options::Mode::Headless:
    case Options::Mode::Window:
        break;
    }
    engine::setVerbose(o.verbose);
    // Before any window opens: without its pictures and texts the app is a black board.
    std::string error;
    if (ResourceLocator::locate(ResourceLocator::forThisProgram(o.resourceDir), error).empty()) {
        std::cerr << "tabrio: " << error << "\n";
        return 1;
    }
    if (o.mode == Options::Mode::Headless) {
        return HeadlessRunner::run(o);
    }
    // Parents' settings are for the window; scripted sessions run the same everywhere.
    if (!ConfigFile::apply(o, error)) {
        std::cerr << "tabrio: " << error << "\n";
        return 2;
    }
    // Said before a window opens; the session itself holds the folder once it runs.
    if (std::string folder; Session::isOpenElsewhere(o, folder)) {
        std::cerr << "tabrio: " << Session::alreadyOpenMessage(folder) << "\n";
        return Session::ALREADY_OPEN;
    }
    return WindowHost::run(o);
}

} // namespace desktop
