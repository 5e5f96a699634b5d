// How a finished picture looks to a player with a red-green colour vision deficiency: each pixel
// is taken to linear light, multiplied by the dichromat simulation matrix of Machado, Oliveira and
// Fernandes (2009) at severity 1.0, and taken back to sRGB. The simulation keeps greys grey and
// keeps the blue-yellow axis, so a screen whose sides differ only by red against green shows them
// alike. Pure arithmetic over 8-bit pixels; the offscreen renderer applies it before saving.
#pragma once
#include <cstdint>
#include <string_view>

enum class Vision { Normal, Deuteranopia, Protanopia };

// "normal", "deuteranopia", "protanopia"; false for another word.
bool ParseVision(std::string_view name, Vision& out);
const char* VisionName(Vision v);

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb8, Rgb8) = default;
};

// One pixel as the simulated eye sees it (Normal returns it unchanged).
Rgb8 SimulateVision(Vision v, Rgb8 c);

// Every pixel of a picture held as 32-bit words 0xAARRGGBB (alpha kept), `pitch` bytes a row.
void SimulateVisionXrgb(Vision v, std::uint32_t* pixels, int width, int height, int pitch);
