// Reading the generated resource tree: its root (from TABRIO_RESOURCES), the image
// search order of each screen's set, and decoded PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test {

// Empty when TABRIO_RESOURCES is not set.
std::filesystem::path resourceRoot();

struct ImageSetOrder {
    std::string set;                 // the set's own directory
    double scale;                    // pixels per design point
    std::vector<std::string> search; // directories tried in order
};
// Small (480 x 320), medium (1024 x 768) and large (2048 x 1536) screens.
const std::vector<ImageSetOrder>& imageSetOrders();

// The first directory of the set's search order that holds the image.
std::optional<std::filesystem::path> findImage(const std::filesystem::path& root,
                                               const ImageSetOrder& order, const std::string& name);

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // straight alpha, rows top-down
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};
// Empty when the file is missing or not a well-formed PNG.
std::optional<DecodedPng> readPng(const std::filesystem::path& path);

std::optional<std::string> readText(const std::filesystem::path& path);

} // namespace test
