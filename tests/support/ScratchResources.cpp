/*
 * Points the process-wide FileUtils at a temporary directory and fills that with generated
 * pictures and a copied font.
 */
#include "support/ScratchResources.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace test {

namespace fs = std::filesystem;

namespace {

// Installed by scripts/setup (fonts-sil-andika).
const char SYSTEM_FONT[] = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";

} // namespace

ScratchResources::ScratchResources() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(dir_.path());
    files.setWritablePath(dir_.path() + "data/");
}

void ScratchResources::writePicture(const std::string& path, int w, int h, unsigned rgba) {
    auto image = engine::Image::create(w, h);
    ASSERT_TRUE(image) << path;
    // Takes the bytes from the top down, so 0xff000080 is stored as ff, 00, 00, 80 in R, G, B, A
    // order on any machine.
    const uint8_t px[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8),
                           uint8_t(rgba)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::copy(px, px + 4, image->row(y) + x * 4);
        }
    }
    // Lets a name contain folders that do not exist yet.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(image->saveToFile(path, true)) << path;
}

void ScratchResources::font(const std::string& name) const {
    fs::create_directories(fs::path(root() + name).parent_path());
    // With an error code the copy does not throw, so a missing system font becomes a test failure
    // with a readable message.
    std::error_code error;
    fs::copy_file(SYSTEM_FONT, root() + name, fs::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << "cannot copy " << SYSTEM_FONT << ": " << error.message();
}

} // namespace test
