// assetgen: draws the app's resource tree. Run by the build; see --help.
#include "assetgen/Generator.h"

#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::puts("usage: assetgen --out DIR --sheet FILE --languages DIR --label-font FILE\n"
              "                --label-font-licence FILE --cursive-font FILE --print-font FILE\n"
              "                [--threads N]\n"
              "Draws every picture of the app into DIR (replacing it), installs the label\n"
              "font, its licence and the string tables, synthesises the sound and writes a\n"
              "contact sheet of the 1024 x 768 set to FILE.");
}

} // namespace

// Reads options as name and value pairs, checks that the required ones are present, then hands
// them to generate. Exits with 0 on success or --help, 1 when generation fails and 2 for a bad
// command line.
int main(int argc, char** argv) {
    assetgen::GeneratorOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            usage();
            return 0;
        }
        // --help is the one option without a value, so it is handled above. This test precedes the
        // name lookup, so an unknown option in last place is reported as needing a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "assetgen: %s needs a value\n", arg.c_str());
            return 2;
        }
        // Consumes the value whatever it looks like: in "--out --help" the directory is named
        // --help. A repeated option keeps its last value.
        const char* value = argv[++i];
        if (arg == "--out") {
            o.outputDir = value;
        } else if (arg == "--sheet") {
            o.contactSheet = value;
        } else if (arg == "--languages") {
            o.languagesDir = value;
        } else if (arg == "--label-font") {
            o.labelFont = value;
        } else if (arg == "--label-font-licence") {
            o.labelFontLicence = value;
        } else if (arg == "--cursive-font") {
            o.cursiveFont = value;
        } else if (arg == "--print-font") {
            o.printFont = value;
        } else if (arg == "--threads") {
            // strtoul gives 0 for text that does not start with a number, so such a value reaches
            // the generator as 0.
            o.threads = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    // Only --threads may be left out. An empty value counts as missing.
    if (o.outputDir.empty() || o.contactSheet.empty() || o.languagesDir.empty() ||
        o.labelFont.empty() || o.labelFontLicence.empty() || o.cursiveFont.empty() ||
        o.printFont.empty()) {
        usage();
        return 2;
    }
    // The result is held so that cairo's cleanup runs after success and failure alike, once
    // generation has finished with the library.
    const bool ok = assetgen::generate(o);
    // Lets the leak checker of sanitised builds see a clean exit.
    cairo_debug_reset_static_data();
    return ok ? 0 : 1;
}
