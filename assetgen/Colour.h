// Colours as the pictures mix them (components 0..1) and the palette every picture
// shares, so boards, frames and icons read as one product.
#pragma once

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;

    static constexpr Rgb bytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
};

constexpr Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr Rgb scaled(Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

namespace palette {
inline constexpr Rgb boardBlack = Rgb::bytes(40, 45, 44);
inline constexpr Rgb boardGreen = Rgb::bytes(38, 78, 58);
inline constexpr Rgb chalkWhite = Rgb::bytes(246, 246, 240);
inline constexpr Rgb chalkYellow = Rgb::bytes(255, 214, 92);
inline constexpr Rgb chalkGreen = Rgb::bytes(142, 222, 128);
inline constexpr Rgb chalkRed = Rgb::bytes(240, 128, 128);
inline constexpr Rgb chalkBlue = Rgb::bytes(140, 196, 240);
inline constexpr Rgb woodLight = Rgb::bytes(156, 106, 66);
inline constexpr Rgb woodDark = Rgb::bytes(96, 60, 36);
} // namespace palette

} // namespace assetgen
