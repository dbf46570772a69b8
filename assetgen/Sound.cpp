// A sponge-like swish (band-passed noise gliding down) ending in a muffled thud, and a
// soft rising chime for the stars, both kept well below full scale so they never startle.
#include "assetgen/Sound.h"

#include "assetgen/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

namespace assetgen {

namespace {

// Builds two sounds as vectors of doubles and writes each out as a WAV file. The public functions
// pass a finished sample vector to writeWav, which packs header and samples into one byte buffer
// before saving it. The swish is scaled to a set peak once its loudest sample is known, the chime
// by a fixed factor. Both fade to zero over their last 10 ms, so that playback does not stop with
// a click.
constexpr int sampleRate = 44100;
constexpr double duration = 0.45;
constexpr double peak = 0.3;

std::vector<double> synthesise() {
    const int n = static_cast<int>(duration * sampleRate);
    std::vector<double> out(n);
    Random random(0xB1Bu);
    // State-variable band-pass filter.
    double low = 0, band = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double progress = t / duration;
        // The centre glides by equal ratios, not equal steps: 1900 Hz at the start, about 975 Hz
        // halfway, 500 Hz at the end.
        const double centre = 1900.0 * std::pow(500.0 / 1900.0, progress);
        const double f = 2 * std::sin(std::numbers::pi * centre / sampleRate);
        const double q = 0.8;
        const double input = random.range(-1, 1);
        // The order matters: low takes the previous band, high the new low, and band the new high.
        // A larger q damps the filter more and widens its band.
        low += f * band;
        const double high = input - low - q * band;
        band += f * high;
        const double attack = std::min(1.0, t / 0.05);
        // The swish is silent from 85% of the duration on, about 0.38 s. Without the max, pow
        // would get a negative base with a fractional exponent there and return NaN.
        const double swishEnvelope = std::sin(attack * std::numbers::pi / 2) *
                                     std::pow(std::max(0.0, 1 - progress / 0.85), 1.6);
        double sample = band * swishEnvelope;
        const double thudStart = 0.27;
        if (t > thudStart) {
            const double tt = t - thudStart;
            sample += 0.35 * std::sin(2 * std::numbers::pi * 95 * tt) * std::exp(-tt / 0.035) *
                      std::min(1.0, tt / 0.004);
        }
        out[i] = sample;
    }
    // The tiny floor keeps the gain finite should every sample be zero.
    double maxAbs = 1e-9;
    for (double s : out) {
        maxAbs = std::max(maxAbs, std::abs(s));
    }
    const int fade = sampleRate / 100;
    for (int i = 0; i < n; ++i) {
        double gain = peak / maxAbs;
        if (i >= n - fade) {
            gain *= static_cast<double>(n - 1 - i) / fade;
        }
        out[i] *= gain;
    }
    return out;
}

// Low byte first, as WAV requires whatever the host's byte order.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// Three bell-like notes rising a major triad, each with a quick decay.
std::vector<double> chime() {
    const int n = static_cast<int>(0.7 * sampleRate);
    std::vector<double> out(n);
    const double notes[] = {1046.5, 1318.5, 1568.0};
    for (int k = 0; k < 3; ++k) {
        const int start = k * sampleRate / 10;
        for (int i = start; i < n; ++i) {
            const double t = static_cast<double>(i - start) / sampleRate;
            const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / 0.16);
            out[i] += envelope * (std::sin(2 * std::numbers::pi * notes[k] * t) +
                                  0.3 * std::sin(4 * std::numbers::pi * notes[k] * t));
        }
    }
    const int fade = sampleRate / 100;
    for (int i = 0; i < n; ++i) {
        // Three overlapping notes of amplitude 1.3 at most stay below 3.9 * 0.12 = 0.468, so no
        // normalising is needed.
        out[i] *= 0.12 * (i >= n - fade ? static_cast<double>(n - 1 - i) / fade : 1.0);
    }
    return out;
}

bool writeWav(const std::filesystem::path& path, const std::vector<double>& samples) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, sampleRate);
    put32(b, sampleRate * 2);
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (double s : samples) {
        // Scaling by 32767 keeps both ends within 16 bits; 0.3 becomes 9830.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
        put16(b, static_cast<uint16_t>(v));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(file);
}

} // namespace

bool writeBinSound(const std::filesystem::path& path) {
    return writeWav(path, synthesise());
}

bool writeStarSound(const std::filesystem::path& path) {
    return writeWav(path, chime());
}

} // namespace assetgen
