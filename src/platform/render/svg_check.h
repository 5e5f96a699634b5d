// Checks an SVG before it goes to the rasteriser: a broken file (not well-formed XML, no <svg>
// root) or one beyond sane limits (bytes, picture size, view box, numbers of its shapes) is
// refused at once with the reason, instead of rasterising into nothing or stalling start-up.
// Pure text work, no SDL, so it can be tested and fuzzed alone.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct SvgLimits {
    std::size_t maxBytes = 256 * 1024;
    double maxSide = 4096;        // width, height and view box sides, in pixels
    std::size_t maxNumbers = 20000;  // coordinates in path data, points, transforms...
};

struct SvgInfo {
    int width = 256, height = 256;  // the picture's own size: width/height, else the view box
    std::size_t numbers = 0;
};

// True when `text` may be rasterised; else false with `why` set to one short reason.
bool CheckSvg(std::string_view text, SvgInfo& info, std::string& why, const SvgLimits& limits = {});
