// Colour science for tests that judge a picture as an eye would: sRGB to CIE L*a*b* (D65), the
// CIE76 colour difference, and the relative luminance and contrast ratio of the web's rules.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

struct Lab {
    double l = 0, a = 0, b = 0;
};

inline double LinearOf(std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double LuminanceOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0.2126 * LinearOf(r) + 0.7152 * LinearOf(g) + 0.0722 * LinearOf(b);
}

// (lighter + 0.05) / (darker + 0.05): 1 for equal, 21 for black on white.
inline double ContrastRatio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

inline Lab LabOf(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    const double r = LinearOf(r8), g = LinearOf(g8), b = LinearOf(b8);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline double DeltaE(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}
