// A scratch resource root and writable directory for tests of the board's controls:
// pictures of chosen sizes, the app's font file bound to a system font, any text file,
// and a fresh key-value store. The process state is the fixture's: it is fresh when the
// directory is made and reset before the directory goes.
#pragma once

#include "support/TempDir.h"

#include <string>

namespace test {

class ScratchResources {
public:
    // Makes the directory the resource root and its "data/" folder the writable one.
    ScratchResources();
    ScratchResources(const ScratchResources&) = delete;
    ScratchResources& operator=(const ScratchResources&) = delete;

    // Writes `name` as a w x h picture of one colour (0xRRGGBBAA).
    void picture(const std::string& name, int w, int h, unsigned rgba = 0xffffffff) const {
        writePicture(root() + name, w, h, rgba);
    }
    // The same at any path, for pictures shared by several tests.
    static void writePicture(const std::string& path, int w, int h, unsigned rgba = 0xffffffff);
    // Copies a TrueType font that the system ships to `name`.
    void font(const std::string& name) const;
    void write(const std::string& name, const std::string& text) const { dir_.write(name, text); }
    const std::string& root() const { return dir_.path(); }

private:
    TempDir dir_;
};

} // namespace test
