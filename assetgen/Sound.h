// The clear-the-board sound, a short, soft wipe synthesised from filtered noise, and the
// chime of the stars for a traced model.
#pragma once

#include <filesystem>

namespace assetgen {

// Writes a mono 16-bit PCM WAV file; false when it cannot be written.
bool writeBinSound(const std::filesystem::path& path);
bool writeStarSound(const std::filesystem::path& path);

} // namespace assetgen
