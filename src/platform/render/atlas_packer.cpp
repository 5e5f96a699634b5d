#include "platform/render/atlas_packer.h"

AtlasPacker::AtlasPacker(int pageWidth, int pageHeight, int padding)
    : width_(pageWidth), height_(pageHeight), padding_(padding) {}

bool AtlasPacker::Place(Page& page, int w, int h, int& x, int& y) {
    for (Shelf& s : page.shelves) {
        // A shelf much taller than the rectangle would waste its height; glyphs of one size
        // then share shelves of their own.
        if (h <= s.height && h * 2 >= s.height && s.x + w <= width_) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    }
    if (page.top + h > height_ || w > width_) return false;
    page.shelves.push_back({page.top, h, w});
    x = 0;
    y = page.top;
    page.top += h;
    return true;
}

bool AtlasPacker::Add(int width, int height, Placement& out) {
    int w = width + padding_, h = height + padding_;
    if (width <= 0 || height <= 0 || w + padding_ > width_ || h + padding_ > height_) return false;
    // Older pages first: a later small rectangle may still fit one.
    for (int p = 0; p < static_cast<int>(pages_.size()); ++p) {
        int x, y;
        if (Place(pages_[static_cast<std::size_t>(p)], w, h, x, y)) {
            out = {p, x + padding_, y + padding_};
            return true;
        }
    }
    pages_.emplace_back();
    int x, y;
    Place(pages_.back(), w, h, x, y);
    out = {static_cast<int>(pages_.size()) - 1, x + padding_, y + padding_};
    return true;
}
