#include "desktop/Tabrio.h"

#include "desktop/CommandLine.h"
#include "desktop/HeadlessRunner.h"
#include "desktop/WindowHost.h"

#include <iostream>

namespace desktop {

int runTabrio(int argc, char** argv) {
    CommandLineResult parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "tabrio: " << parsed.error << "\nRun tabrio --help for the options.\n";
        return 2;
    }
    const Options& o = *parsed.options;
    switch (o.mode) {
    case Options::Mode::Help:
        std::cout << CommandLine::usage();
        return 0;
    case Options::Mode::Headless:
        return HeadlessRunner::run(o);
    case Options::Mode::Window:
        break;
    }
    return WindowHost::run(o);
}

} // namespace desktop
