// Pixel work on atlas pages, as plain 32-bit pixels with alpha in the top byte (ARGB or ABGR):
// the padding a picture gets around it repeats its own edge, so a filtered read at the edge
// never mixes in a neighbour or empty space (no seam between tiles), and a figure's feet are
// found as its lowest row more than half opaque.
#pragma once
#include <cstdint>

// Copies the outer rows and columns of the w x h picture at (x0, y0) outward by `copies` pixels.
// `pitch` is in pixels.
void ExtrudeEdges(std::uint32_t* pixels, int pageWidth, int pageHeight, int pitch, int x0, int y0, int w, int h,
                  int copies);

// The share of the height below the picture's lowest row holding a pixel more than half opaque
// (0 when its bottom row does, or when it is empty).
float OpaqueBottom(const std::uint32_t* pixels, int w, int h, int pitch);
