/*
 * Breaks decoded text into lines and chooses its font size by trial: LayoutText wraps at one size
 * after another until Fits accepts the result. Every trial refills the glyph list, so on return it
 * belongs to the size in the returned layout. Lines are index ranges shared by the codepoints and
 * the glyphs, so the two must be kept together.
 */
#include "platform/render/text_layout.h"

#include <algorithm>

namespace {

// Greedy single pass; a codepoint without a glyph takes no width.
TextLayout Wrap(RenderAssets& assets, const std::vector<char32_t>& cps, float maxWidth, int size,
                std::vector<const GlyphFrame*>& glyphs) {
    TextLayout out;
    out.fontSize = size;
    glyphs.clear();
    for (char32_t c : cps) glyphs.push_back(c == '\n' ? nullptr : assets.FindGlyph(c, size));
    int begin = 0, lastSpace = -1, count = static_cast<int>(cps.size());
    float width = 0, widthAtSpace = 0;
    for (int i = 0; i < count; ++i) {
        char32_t c = cps[static_cast<std::size_t>(i)];
        if (c == '\n') {
            out.lines.push_back({begin, i, width});
            begin = i + 1, width = 0, lastSpace = -1;
            continue;
        }
        const GlyphFrame* g = glyphs[static_cast<std::size_t>(i)];
        float adv = g ? g->advance : 0;
        // The test on begin keeps at least one codepoint on each line, and a space never starts a
        // new line. With advances of 10 and a width of 50, "aaa bbb" overflows at the second b,
        // giving the ranges 0-3 and 4-7.
        if (width + adv > maxWidth && i > begin && c != ' ') {
            if (lastSpace > begin) {
                const GlyphFrame* space = glyphs[static_cast<std::size_t>(lastSpace)];
                out.lines.push_back({begin, lastSpace, widthAtSpace});
                // Leaves only the width of what follows the space, which now opens the next line.
                width -= widthAtSpace + (space ? space->advance : 0);
                begin = lastSpace + 1;
            } else {
                out.lines.push_back({begin, i, width});
                begin = i, width = 0;
                out.brokeWord = true;
            }
            lastSpace = -1;
        }
        if (c == ' ') lastSpace = i, widthAtSpace = width;
        width += adv;
    }
    // Added even when empty, so an empty text still has one line and its height.
    out.lines.push_back({begin, count, width});
    out.height = assets.Metrics(size).lineSkip * static_cast<float>(out.lines.size());
    return out;
}

}  // namespace

// Decodes UTF-8; a broken sequence becomes U+FFFD rather than ending the text.
void DecodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    out.clear();
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        char32_t cp;
        if (c < 0x80) extra = 0, cp = c;
        else if ((c >> 5) == 6) extra = 1, cp = c & 0x1F;
        else if ((c >> 4) == 14) extra = 2, cp = c & 0x0F;
        else if ((c >> 3) == 30) extra = 3, cp = c & 0x07;
        else extra = 99, cp = 0;
        bool ok = extra != 99;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= n) {
                ok = false;
                break;
            }
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so decoding resumes at the very next byte: E3 81 41 gives
        // two U+FFFD and then "A".
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}


bool TextLayout::Fits(float boxWidth, float boxHeight) const {
    // Half a pixel of slack absorbs rounding.
    if (brokeWord || height > boxHeight + 0.5f) return false;
    return std::all_of(lines.begin(), lines.end(), [&](const TextLine& l) { return l.width <= boxWidth + 0.5f; });
}

TextLayout LayoutText(RenderAssets& assets, const std::vector<char32_t>& cps, float boxWidth, float boxHeight,
                      int fontSize, int minFontSize, std::vector<const GlyphFrame*>& glyphs) {
    // Rounds up: 32 gives 24 and 30 gives 23.
    if (minFontSize <= 0) minFontSize = (fontSize * 3 + 3) / 4;  // unset: down to three quarters
    if (minFontSize >= fontSize) return Wrap(assets, cps, boxWidth, fontSize, glyphs);
    // From 32 down to 24 this tries 32, 30, 28 and 26; the minimum is taken below without a test.
    for (int size = fontSize; size > minFontSize; size -= kFitStep) {
        TextLayout l = Wrap(assets, cps, boxWidth, size, glyphs);
        if (l.Fits(boxWidth, boxHeight)) return l;
    }
    return Wrap(assets, cps, boxWidth, minFontSize, glyphs);
}
