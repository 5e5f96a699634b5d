// What the renderer needs to know about pictures and letters, without knowing how they are made:
// where a sprite or a glyph sits on an atlas page and how big it is. The SDL back end rasterises
// SVGs and glyphs into pages; tests give a fake.
#pragma once
#include <string>
#include <vector>

struct AtlasRegion {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the picture's top edge
};

struct SpriteFrame {
    AtlasRegion region;
    float width = 0, height = 0;  // the picture's own size in pixels (Image.nativeSize)
    float opaqueBottom = 0;       // fraction of the height below the lowest opaque row (a figure's feet)
};

struct GlyphFrame {
    AtlasRegion region;
    float width = 0, height = 0;  // bitmap size in pixels
    float left = 0, top = 0;      // bitmap offset from the pen, down from the line's top
    float advance = 0;
};

struct FontMetrics {
    float ascent = 0;    // line top to baseline
    float lineSkip = 0;  // line top to the next line's top
};

class RenderAssets {
public:
    virtual ~RenderAssets() = default;
    // Null when there is no picture of that name.
    virtual const SpriteFrame* FindSprite(const std::string& name) = 0;
    // A plain white patch: untextured rectangles and missing pictures use it.
    virtual AtlasRegion SolidRegion() = 0;
    // Null when the font has no such letter; bitmaps are white, tinted when drawn.
    virtual const GlyphFrame* FindGlyph(char32_t codepoint, int pixelSize) = 0;
    virtual FontMetrics Metrics(int pixelSize) = 0;
    // The names of every picture there is (debug scenes pick from them).
    virtual std::vector<std::string> SpriteNames() const { return {}; }
};
