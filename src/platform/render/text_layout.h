// Lays a text out in its box: explicit breaks, then wrapping at the last space that fits (or
// mid-word when a single word is wider than the box). A text takes the largest size, in steps of
// kFitStep pixels, whose lines fit the box's height without breaking a word, down to its minimum
// size (unset: three quarters of its size); at the minimum it wraps whatever it must. The renderer
// draws this layout and the screen tests check it, so what a test measures is what a player sees.
#pragma once
#include <string>
#include <vector>

#include "platform/render/render_assets.h"

class Text;

struct TextLine {
    int begin, end;  // codepoint range
    float width;
};

struct TextLayout {
    int fontSize = 0;
    std::vector<TextLine> lines;
    float height = 0;       // lines x line skip
    bool brokeWord = false; // a word was split because it is wider than the box
    bool Fits(float boxWidth, float boxHeight) const;
};

constexpr int kFitStep = 2;

// Decodes UTF-8; a broken sequence becomes U+FFFD rather than ending the text.
void DecodeUtf8(const std::string& s, std::vector<char32_t>& out);

// Fills `glyphs` with the glyph of each codepoint at the chosen size (null for a line break or
// a letter the font lacks).
TextLayout LayoutText(RenderAssets& assets, const std::vector<char32_t>& codepoints, float boxWidth, float boxHeight,
                      int fontSize, int minFontSize, std::vector<const GlyphFrame*>& glyphs);
