// assetgen: draws the app's resource tree, or composes the contact sheet from a drawn
// tree and screenshots of the program. Run by the build; see --help.
#include "assetgen/ContactSheet.h"
#include "assetgen/Generator.h"

#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

void usage() {
    std::puts("usage: assetgen --out DIR --languages DIR --label-font FILE\n"
              "                --label-font-licence FILE --cursive-font FILE --print-font FILE\n"
              "                [--threads N]\n"
              "       assetgen --sheet FILE --tree DIR --label-font FILE --cursive-font FILE\n"
              "                --print-font FILE [--scene PNG=CAPTION]...\n"
              "The first draws every picture of the app into DIR (replacing it), installs the\n"
              "label font, its licence and the string tables and synthesises the sound. The\n"
              "second writes to FILE a contact sheet of the screenshots, each captioned, and of\n"
              "the 1024 x 768 set of the tree DIR.");
}

// Both modes' options are filled by one parse; main then picks the mode from which paths are no
// longer empty.
struct Arguments {
    assetgen::GeneratorOptions tree;
    assetgen::ContactSheetOptions sheet;
};

// False, having said why, when an option is unknown or lacks its value.
bool parse(int argc, char** argv, Arguments& a) {
    // The map holds pointers into `a`, so a matched option writes straight into the caller's
    // struct. A path option given twice keeps its last value.
    const std::map<std::string, fs::path*> paths = {
        {"--out", &a.tree.outputDir},
        {"--languages", &a.tree.languagesDir},
        {"--label-font", &a.tree.fonts.label},
        {"--label-font-licence", &a.tree.labelFontLicence},
        {"--cursive-font", &a.tree.fonts.cursive},
        {"--print-font", &a.tree.fonts.print},
        {"--sheet", &a.sheet.sheet},
        {"--tree", &a.sheet.tree},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so this test comes before the name is looked up: an unknown
        // option at the very end is reported as lacking a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "assetgen: %s needs a value\n", arg.c_str());
            return false;
        }
        // The next argument is taken whatever it looks like: `--out --tree` sets the output
        // directory to `--tree`.
        const std::string value = argv[++i];
        if (auto path = paths.find(arg); path != paths.end()) {
            *path->second = value;
        } else if (arg == "--threads") {
            a.tree.threads = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--scene") {
            // The first `=` splits, so a caption may contain more of them but the PNG path may
            // not: `a.png=1+1=2` gives `a.png` and `1+1=2`.
            const size_t eq = value.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "assetgen: --scene needs PNG=CAPTION, not %s\n",
                             value.c_str());
                return false;
            }
            a.sheet.scenes.push_back({value.substr(0, eq), value.substr(eq + 1)});
        } else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    // Copied after the loop, so the font options may come before or after `--sheet`.
    a.sheet.fonts = a.tree.fonts;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Looked for ahead of parse, which would take `--help` for an option that needs a value.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            usage();
            return 0;
        }
    }
    Arguments a;
    if (!parse(argc, argv, a)) {
        usage();
        return 2;
    }
    const assetgen::FontFiles& f = a.tree.fonts;
    // Both modes need these three fonts; the licence is required only for drawing the tree.
    const bool fonts = !f.label.empty() && !f.cursive.empty() && !f.print.empty();
    const bool tree = !a.tree.outputDir.empty() && !a.tree.languagesDir.empty() &&
                      !a.tree.labelFontLicence.empty();
    const bool sheet = !a.sheet.sheet.empty() && !a.sheet.tree.empty();
    // `tree == sheet` holds when neither mode is complete and also when both are, so exactly one
    // must be. Scenes go only with the sheet.
    if (!fonts || tree == sheet || (tree && !a.sheet.scenes.empty())) {
        usage();
        return 2;
    }
    const bool ok = tree ? assetgen::generate(a.tree) : assetgen::writeContactSheet(a.sheet);
    // Lets the leak checker of sanitised builds see a clean exit.
    cairo_debug_reset_static_data();
    // 1 means the work itself failed; 2, above, means the command line was wrong.
    return ok ? 0 : 1;
}
