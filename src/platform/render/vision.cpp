/*
 * Simulates colour vision deficiencies by multiplying each colour with a 3x3 matrix in linear
 * light. An 8-bit channel becomes linear through one table, goes through the matrix, and returns
 * to sRGB through a second table, so no power function runs per pixel. Normal vision has no matrix
 * and leaves colours as they are.
 */
#include "platform/render/vision.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB. Each row sums to 1.
constexpr float kProtanopia[9] = {0.152286f, 1.052583f, -0.204868f,  //
                                  0.114503f, 0.786281f, 0.099216f,   //
                                  -0.003882f, -0.048116f, 1.051998f};
constexpr float kDeuteranopia[9] = {0.367322f, 0.860646f, -0.227968f,  //
                                    0.280085f, 0.672501f, 0.047413f,   //
                                    -0.011820f, 0.042940f, 0.968881f};

// Fine enough for dark tones, where the curve is steepest: one step there is about 0.2 of an 8-bit
// level (12.92 * 255 / 16384).
constexpr int kLinearSteps = 1 << 14;

struct Tables {
    std::array<float, 256> toLinear{};
    // The extra entry is for linear 1.0, which maps to index 16384.
    std::array<std::uint8_t, kLinearSteps + 1> toSrgb{};
    Tables() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            toLinear[static_cast<std::size_t>(i)] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        for (int i = 0; i <= kLinearSteps; ++i) {
            const double l = static_cast<double>(i) / kLinearSteps;
            const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
            toSrgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
        }
    }
};

// Built on the first call and shared afterwards; the language makes this initialisation run once
// even with several threads.
const Tables& T() {
    static const Tables t;
    return t;
}

std::uint8_t ToSrgb(float linear) {
    // Negative matrix entries can push a result outside 0 to 1, which would index beyond the
    // table.
    const float at = std::clamp(linear, 0.f, 1.f) * kLinearSteps;
    return T().toSrgb[static_cast<std::size_t>(std::lround(at))];
}

// Null means no change, and callers must test for it before Apply.
const float* MatrixOf(Vision v) {
    switch (v) {
        case Vision::Protanopia: return kProtanopia;
        case Vision::Deuteranopia: return kDeuteranopia;
        case Vision::Normal: break;
    }
    return nullptr;
}

Rgb8 Apply(const float* m, Rgb8 c) {
    const Tables& t = T();
    const float r = t.toLinear[c.r], g = t.toLinear[c.g], b = t.toLinear[c.b];
    return {ToSrgb(m[0] * r + m[1] * g + m[2] * b), ToSrgb(m[3] * r + m[4] * g + m[5] * b),
            ToSrgb(m[6] * r + m[7] * g + m[8] * b)};
}

}  // namespace

// Compares with VisionName, so the spellings live in one place; a new kind must also join this
// list. On failure `out` is untouched.
bool ParseVision(std::string_view name, Vision& out) {
    for (Vision v : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia})
        if (name == VisionName(v)) {
            out = v;
            return true;
        }
    return false;
}

const char* VisionName(Vision v) {
    switch (v) {
        case Vision::Deuteranopia: return "deuteranopia";
        case Vision::Protanopia: return "protanopia";
        case Vision::Normal: break;
    }
    return "normal";
}

Rgb8 SimulateVision(Vision v, Rgb8 c) {
    const float* m = MatrixOf(v);
    return m ? Apply(m, c) : c;
}

// Works in place, so a second call applies the simulation again.
void SimulateVisionXrgb(Vision v, std::uint32_t* pixels, int width, int height, int pitch) {
    const float* m = MatrixOf(v);
    if (!m || !pixels) return;
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may include padding, so rows are stepped through a byte
        // pointer.
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const Rgb8 s = Apply(m, {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                     static_cast<std::uint8_t>(p)});
            // The top byte is carried over unchanged.
            row[x] = (p & 0xff000000u) | (std::uint32_t{s.r} << 16) | (std::uint32_t{s.g} << 8) | s.b;
        }
    }
}
