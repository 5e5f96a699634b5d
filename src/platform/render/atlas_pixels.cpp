/*
 * Works on 32-bit page pixels in place, addressed as row times pitch plus column: one function
 * spreads a picture's border outward, the other scans for its lowest solid row.
 */
#include "platform/render/atlas_pixels.h"

void ExtrudeEdges(std::uint32_t* px, int pageWidth, int pageHeight, int pitch, int x0, int y0, int w, int h, int copies) {
    auto at = [px, pitch](int x, int y) -> std::uint32_t& { return px[y * pitch + x]; };
    for (int k = 1; k <= copies; ++k)
        for (int y = y0; y < y0 + h; ++y) {
            // Copies that would fall off the page are skipped: with x0 = 1 and two copies, only
            // column 0 is written.
            if (x0 - k >= 0) at(x0 - k, y) = at(x0, y);
            if (x0 + w - 1 + k < pageWidth) at(x0 + w - 1 + k, y) = at(x0 + w - 1, y);
        }
    // Rows last, across the widened span, so the corners take the corner pixels.
    for (int k = 1; k <= copies; ++k)
        for (int x = x0 - copies; x < x0 + w + copies; ++x) {
            if (x < 0 || x >= pageWidth) continue;
            if (y0 - k >= 0) at(x, y0 - k) = at(x, y0);
            if (y0 + h - 1 + k < pageHeight) at(x, y0 + h - 1 + k) = at(x, y0 + h - 1);
        }
}

float OpaqueBottom(const std::uint32_t* px, int w, int h, int pitch) {
    // Row h - 1 is the bottom one. If the lowest solid row is 7 of 10, the result is (10 - 1 - 7)
    // / 10 = 0.2.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            if ((px[y * pitch + x] >> 24) >= 128) return static_cast<float>(h - 1 - y) / static_cast<float>(h);
    return 0;
}
