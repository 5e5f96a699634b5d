// Places rectangles on atlas pages of one fixed size, shelf by shelf: a rectangle goes on the
// first shelf of the newest page that is tall and wide enough, else on a new shelf, else on a
// new page. Rectangles keep `padding` empty pixels around them so filtering never reads a
// neighbour. Fed tallest first (the sprites at start-up) it wastes little; glyphs arrive later
// and fill the shelves that are left.
#pragma once
#include <vector>

class AtlasPacker {
public:
    struct Placement {
        int page = 0, x = 0, y = 0;
    };

    AtlasPacker(int pageWidth, int pageHeight, int padding = 2);

    // False when the rectangle is larger than a page.
    bool Add(int width, int height, Placement& out);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pageWidth() const { return width_; }
    int pageHeight() const { return height_; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;  // first row below the last shelf
    };
    bool Place(Page& page, int w, int h, int& x, int& y);

    int width_, height_, padding_;
    std::vector<Page> pages_;
};
