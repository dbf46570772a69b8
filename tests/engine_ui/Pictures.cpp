/*
 * Gives a test its own resource directory filled with generated pictures. The constructor empties
 * the directory and points the file utilities at it, `add` writes into it, and the destructor
 * undoes both.
 */
#include "Pictures.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace test {

namespace fs = std::filesystem;

Pictures::Pictures() {
    // The process id keeps test programs running side by side apart; the closing slash lets `add`
    // simply append a name.
    root_ =
        (fs::temp_directory_path() / ("tabrio-pictures-" + std::to_string(::getpid()))).string() +
        "/";
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::FileUtils::getInstance().setResourceRoot(root_);
}

Pictures::~Pictures() {
    // Another test may write a different picture under the same name, so no cached texture may
    // stay behind.
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils::getInstance().reset();
    fs::remove_all(root_);
}

void Pictures::add(const std::string& name, int w, int h, unsigned rgba) {
    auto image = engine::Image::create(w, h);
    ASSERT_TRUE(image);
    // The highest byte comes first: 0x11223344 gives 0x11, 0x22, 0x33, 0x44.
    uint8_t px[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::copy(px, px + 4, image->row(y) + x * 4);
        }
    }
    fs::create_directories(fs::path(root_ + name).parent_path());
    ASSERT_TRUE(image->saveToFile(root_ + name, true));
}

} // namespace test
