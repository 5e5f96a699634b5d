/*
 * Turns a scene into one frame's draw list. World sprites are collected while the object tree is
 * walked, sorted and emitted through the camera; then the canvas is laid out and its images and
 * texts are added, so they lie on top. Pictures and letters end up as quads or fans whose corners
 * are fractions of a unit square, carried by one matrix to canvas pixels with y down. The
 * collected items, laid-out nodes, lines and glyphs are members refilled as work proceeds, so each
 * step relies on the one before it having run.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render/cpu_clock.h"
#include "platform/render/pointer_router.h"
#include "platform/render/utf8.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"

namespace {

constexpr Color kMissingColor{1, 0, 1, 1};
// Canvas (y up) -> draw list (y down).
constexpr Affine2 kFlip{1, 0, 0, -1, 0, kCanvasHeight};

// A held button sinks and darkens, with everything drawn on it; only the picture moves, so
// what is under the finger stays the same.
constexpr float kPressSink = 7;     // canvas pixels
constexpr float kPressShade = 0.8f;  // colour multiplier of its pictures

// Adding a half before the cut rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.f + 0.5f); }

// Local translation, Euler rotation and scale as a 3x4 matrix, rows of four.
void LocalMatrix(const Transform& t, float* m) {
    Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    Vector3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    // An unrotated object keeps its exact unit axes and skips the quaternion work.
    if (e.x != 0 || e.y != 0 || e.z != 0) {
        Quaternion q = Quaternion::Euler(e);
        ax = q.Rotate(ax);
        ay = q.Rotate(ay);
        az = q.Rotate(az);
    }
    // Scaling the already rotated axes means a point is scaled first, then rotated, then moved.
    ax = ax * s.x;
    ay = ay * s.y;
    az = az * s.z;
    // The columns are the images of the three axes, and the fourth is the position.
    float r[12] = {ax.x, ay.x, az.x, p.x, ax.y, ay.y, az.y, p.y, ax.z, ay.z, az.z, p.z};
    std::copy(r, r + 12, m);
}

// Product of two 3x4 matrices with an implied last row of 0 0 0 1, which is why only the last
// column adds a's translation. `out` must not overlap `a` or `b`, because entries are written
// while both are still being read.
void Multiply(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; ++i) {
        const float* ra = a + 4 * i;
        for (int j = 0; j < 4; ++j) {
            float v = ra[0] * b[j] + ra[1] * b[4 + j] + ra[2] * b[8 + j];
            if (j == 3) v += ra[3];
            out[4 * i + j] = v;
        }
    }
}


}  // namespace

// The renderer's own engine comes first, then the current one; with neither, the list from the
// last build stays as it is.
void SceneRenderer::BeforeRender() {
    Engine* e = engine_ ? engine_ : (Engine::HasCurrent() ? &Engine::Current() : nullptr);
    if (e) Build(e->scene());
}

// The order matters: the walk finds the camera and the sprites DrawWorld needs, and the held
// button and the layout must be known before DrawCanvas. The items point into the scene's
// renderers, so they are good only while those objects live.
void SceneRenderer::Build(const Scene& scene) {
    double start = ThreadCpuMicros();
    list_.Clear();
    items_.clear();
    camera_ = nullptr;
    sequence_ = 0;
    spritesDrawn_ = 0;
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (const auto& root : scene.roots())
        if (!IsCanvasRoot(*root)) WalkWorld(root.get(), identity);
    // Without an enabled camera no sprite is drawn and the background stays black, but the canvas
    // still appears.
    if (camera_) {
        list_.clearColor = camera_->backgroundColor;
        DrawWorld();
    }
    FindHeldButton(scene);
    canvas_.Build(scene, assets_);
    DrawCanvas();
    lastBuildUs_ = ThreadCpuMicros() - start;
}

void SceneRenderer::FindHeldButton(const Scene& scene) {
    held_ = nullptr;
    for (const auto& root : scene.roots()) {
        // The first active root of this name settles the search, even if it carries no router;
        // then no button is shown as held.
        if (!root->activeInHierarchy() || root->name() != "EventSystem") continue;
        if (const PointerRouter* r = root->GetComponent<PointerRouter>())
            if (!r->dragging()) held_ = r->pressed();  // a dragged card follows the finger instead
        return;
    }
}

// Walks depth first, handing each child its parent's world matrix. An inactive or dying object
// hides its whole subtree, cameras included.
void SceneRenderer::WalkWorld(const SceneObject* object, const float* parent) {
    if (!object->activeInHierarchy() || object->destroyPending()) return;
    float local[12], world[12];
    LocalMatrix(object->transform(), local);
    Multiply(parent, local, world);
    for (const auto& b : object->behaviours()) {
        if (!b->enabled()) continue;
        if (auto* sr = dynamic_cast<const SpriteRenderer*>(b.get())) {
            if (sr->sprite.empty()) continue;
            // The running number records hierarchy order, which later breaks ties between equal
            // sorting orders.
            SpriteItem item{sr->sortingOrder, sequence_++, sr, {}};
            std::copy(world, world + 12, item.m);
            items_.push_back(item);
        } else if (!camera_) {
            // The cast gives null for other behaviours, so the search goes on until the first
            // enabled camera in hierarchy order is found and kept.
            camera_ = dynamic_cast<const Camera*>(b.get());
        }
    }
    for (int i = 0; i < object->childCount(); ++i) WalkWorld(object->GetChild(i), world);
}

// A null result tells the caller to draw `missing_.region` in the missing colour; that region is
// refreshed here first. The set of names keeps the warning to one per picture instead of one per
// frame.
const SpriteFrame* SceneRenderer::Resolve(const std::string& name) {
    if (const SpriteFrame* f = assets_ ? assets_->FindSprite(name) : nullptr) return f;
    if (missingWarned_.insert(name).second)
        LogWarning("sprite \"" + name + "\" not found in content/sprites; drawn as a magenta square");
    missing_.region = assets_ ? assets_->SolidRegion() : AtlasRegion{};
    return nullptr;
}

void SceneRenderer::DrawWorld() {
    // std::sort does not keep equal elements in order, so without the sequence number overlapping
    // sprites of one sorting order could swap.
    std::sort(items_.begin(), items_.end(), [](const SpriteItem& a, const SpriteItem& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
    });
    WorldView view = WorldView::Of(*camera_);
    float ppu = view.pixelsPerUnit;
    // Puts the camera's position at the canvas centre. With 108 pixels per unit, a 1920 wide
    // canvas and the camera at the origin, world (2, 1) goes to (1176, 648) and, flipped, to
    // (1176, 432).
    Affine2 worldToDraw =
        kFlip * Affine2{ppu, 0, 0, ppu, CanvasWidth() * 0.5f - view.cameraX * ppu, kCanvasHeight * 0.5f - view.cameraY * ppu};
    for (const SpriteItem& it : items_) {
        const SpriteRenderer& sr = *it.renderer;
        // Picture fraction -> local units -> world x, y (the orthographic view drops z) -> canvas.
        const SpriteFrame* frame = Resolve(sr.sprite);
        float pivotY = sr.pivot.y;
        // Counts the pivot from the lowest opaque row: with a pivot of 0 and a tenth of the
        // picture empty below, the picture moves down by a tenth of its height and the feet stand
        // on the object's position.
        if (sr.pivotOnOpaque && frame) pivotY += frame->opaqueBottom;
        Affine2 toLocal{sr.size.x, 0, 0, sr.size.y, -sr.pivot.x * sr.size.x, -pivotY * sr.size.y};
        // The matrix is stored by rows while Affine2 lists its first column first, hence the
        // crossed indices.
        Affine2 world{it.m[0], it.m[4], it.m[1], it.m[5], it.m[3], it.m[7]};
        Affine2 toDraw = worldToDraw * world * toLocal;
        // Missing pictures are drawn as a plain square and are not counted in `spritesDrawn_`.
        if (!frame) {
            EmitRect(toDraw, missing_.region, kMissingColor, {0, 0}, {1, 1}, {0, 0}, {1, 1}, false, false);
            continue;
        }
        // Taking off the floor keeps just the fraction, for negative offsets too: 2.25 becomes
        // 0.25 and -0.25 becomes 0.75.
        float ox = sr.textureOffset.x - std::floor(sr.textureOffset.x);
        float oy = sr.textureOffset.y - std::floor(sr.textureOffset.y);
        // A scrolled picture wraps around: up to four pieces of one rectangle.
        float xs[3] = {0, 1 - ox, 1}, ys[3] = {0, 1 - oy, 1};
        int nx = ox > 0 ? 2 : 1, ny = oy > 0 ? 2 : 1;
        if (nx == 1) xs[1] = 1;
        if (ny == 1) ys[1] = 1;
        for (int ix = 0; ix < nx; ++ix)
            for (int iy = 0; iy < ny; ++iy) {
                // With an x offset of 0.25, the first piece covers 0 to 0.75 of the rectangle and
                // shows 0.25 to 1 of the picture; the second covers 0.75 to 1 and shows 0 to 0.25.
                Vector2 q0{xs[ix], ys[iy]}, q1{xs[ix + 1], ys[iy + 1]};
                Vector2 s0{ix == 0 ? ox : 0, iy == 0 ? oy : 0};
                Vector2 s1{s0.x + (q1.x - q0.x), s0.y + (q1.y - q0.y)};
                EmitRect(toDraw, frame->region, sr.color, q0, q1, s0, s1, sr.flipX, sr.flipY);
            }
        ++spritesDrawn_;
    }
}

// q0 and q1 are opposite corners of the piece within the unit square; s0 and s1 are the picture
// fractions shown there. They are separate so that a piece can show another part of the picture
// than its own place.
void SceneRenderer::EmitRect(const Affine2& toDraw, const AtlasRegion& region, Color color, Vector2 q0, Vector2 q1,
                             Vector2 s0, Vector2 s1, bool flipX, bool flipY) {
    if (color.a <= 0) return;
    Vector2 corner[4] = {toDraw.Apply({q0.x, q0.y}), toDraw.Apply({q1.x, q0.y}), toDraw.Apply({q1.x, q1.y}),
                         toDraw.Apply({q0.x, q1.y})};
    float minX = corner[0].x, maxX = minX, minY = corner[0].y, maxY = minY;
    for (const Vector2& c : corner) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Tests the bounds of the turned corners, so a rotated quad near a canvas corner may pass
    // though none of it shows. Leaving before UsePage keeps unseen quads from costing a texture
    // change.
    if (maxX < 0 || minX > CanvasWidth() || maxY < 0 || minY > kCanvasHeight) return;
    // Only the sampled fractions are mirrored; the corners stay where they are.
    if (flipX) s0.x = 1 - s0.x, s1.x = 1 - s1.x;
    if (flipY) s0.y = 1 - s0.y, s1.y = 1 - s1.y;
    // Picture fractions run up from the bottom; atlas v runs down from the top.
    auto u = [&](float s) { return region.u0 + s * (region.u1 - region.u0); };
    auto v = [&](float s) { return region.v1 + s * (region.v0 - region.v1); };
    std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    DrawVertex quad[4] = {{corner[0].x, corner[0].y, r, g, b, a, u(s0.x), v(s0.y)},
                          {corner[1].x, corner[1].y, r, g, b, a, u(s1.x), v(s0.y)},
                          {corner[2].x, corner[2].y, r, g, b, a, u(s1.x), v(s1.y)},
                          {corner[3].x, corner[3].y, r, g, b, a, u(s0.x), v(s1.y)}};
    // The page must be chosen first, since AddFan appends to the last batch.
    list_.UsePage(region.page);
    list_.AddFan(quad, 4);
    ++list_.quads;
}

void SceneRenderer::EmitRadial(const Affine2& toDraw, const AtlasRegion& region, Color color, float amount) {
    if (color.a <= 0 || amount <= 0) return;
    // Clockwise from twelve o'clock, as a cooldown sweeps: a fan from the centre through the
    // corners the sweep has passed.
    constexpr float kTwoPi = 6.28318530718f;
    float end = Clamp01(amount) * kTwoPi;
    // At most seven are used: the centre, the start, four corners and the end.
    DrawVertex fan[8];
    int n = 0;
    std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    auto add = [&](Vector2 q) {
        Vector2 p = toDraw.Apply(q);
        fan[n++] = {p.x, p.y, r, g, b, a, region.u0 + q.x * (region.u1 - region.u0), region.v1 + q.y * (region.v0 - region.v1)};
    };
    // Stretches the direction until its longer part reaches the square's side: 0 gives the top
    // middle (0.5, 1), an eighth of a turn gives the corner (1, 1).
    auto edge = [](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{0.5f + dx * t, 0.5f + dy * t};
    };
    add({0.5f, 0.5f});
    add(edge(0));
    const float corners[4] = {kTwoPi / 8, 3 * kTwoPi / 8, 5 * kTwoPi / 8, 7 * kTwoPi / 8};
    // A quarter fill passes one corner, so the fan is the centre, (0.5, 1), (1, 1) and (1, 0.5):
    // two triangles. A corner exactly at the end is left to the closing point, so it is not added
    // twice.
    for (float c : corners)
        if (c < end) add(edge(c));
    add(edge(end));
    list_.UsePage(region.page);
    list_.AddFan(fan, n);
    ++list_.quads;
}

void SceneRenderer::DrawCanvas() {
    for (const UiNode& laid : canvas_.nodes()) {
        const bool sunk = held_ && laid.handler == held_ && laid.handler->interactable;
        UiNode node = laid;
        // The shift is applied last, after the node's own matrix, so it is seven canvas pixels
        // straight down whatever the node's scale or rotation. It changes a copy; the laid-out
        // nodes keep their place.
        if (sunk) node.toCanvas = Affine2::Translate({0, -kPressSink}) * laid.toCanvas;
        if (const Image* img = node.image) {
            AtlasRegion region;
            Color color = img->color;
            if (sunk) color = {color.r * kPressShade, color.g * kPressShade, color.b * kPressShade, color.a};
            // An image without a sprite is a plain rectangle in its colour, unlike a world sprite,
            // which is skipped.
            if (img->sprite.empty()) {
                region = assets_ ? assets_->SolidRegion() : AtlasRegion{};
            } else if (const SpriteFrame* f = Resolve(img->sprite)) {
                region = f->region;
            } else {
                region = missing_.region;
                // Replaces the tint and its alpha, so a missing picture shows even on a
                // transparent image.
                color = kMissingColor;
            }
            const CanvasRect& rc = node.rect;
            Affine2 toDraw = kFlip * node.toCanvas * Affine2{rc.width, 0, 0, rc.height, rc.x, rc.y};
            float fill = Clamp01(img->fillAmount);
            switch (img->fill) {
            case Image::Fill::None: EmitRect(toDraw, region, color, {0, 0}, {1, 1}, {0, 0}, {1, 1}, false, false); break;
            case Image::Fill::Horizontal:
                // Position and picture are cut alike, so the picture is cropped and not squeezed:
                // a fill of 0.25 shows its left quarter at the usual scale.
                if (fill > 0) EmitRect(toDraw, region, color, {0, 0}, {fill, 1}, {0, 0}, {fill, 1}, false, false);
                break;
            case Image::Fill::Vertical:
                if (fill > 0) EmitRect(toDraw, region, color, {0, 0}, {1, fill}, {0, 0}, {1, fill}, false, false);
                break;
            case Image::Fill::Radial: EmitRadial(toDraw, region, color, fill); break;
            }
        }
        if (node.text) DrawText(node);
    }
}

// Needs `assets_` and the decoded `codepoints_`. Leaves one glyph entry per codepoint, null for a
// line break or a letter the font lacks, and lines as half-open index ranges. Returns false if a
// word had to be split.
bool SceneRenderer::BreakLines(int fontSize, float maxWidth) {
    glyphs_.clear();
    for (char32_t c : codepoints_) glyphs_.push_back(c == '\n' ? nullptr : assets_->FindGlyph(c, fontSize));
    // Lines: explicit breaks, then wrapping at the last space that fits (or mid-word when a
    // single word is wider than the box).
    lines_.clear();
    bool brokeWord = false;
    int begin = 0, lastSpace = -1, count = static_cast<int>(codepoints_.size());
    float width = 0, widthAtSpace = 0;
    for (int i = 0; i < count; ++i) {
        char32_t c = codepoints_[static_cast<std::size_t>(i)];
        if (c == '\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1, width = 0, lastSpace = -1;
            continue;
        }
        const GlyphFrame* g = glyphs_[static_cast<std::size_t>(i)];
        float adv = g ? g->advance : 0;
        // A space never starts a new line, it may hang over the edge; and a line holds at least
        // one character, so even a box narrower than a letter gets through the text.
        if (width + adv > maxWidth && i > begin && c != ' ') {
            if (lastSpace > begin) {
                const GlyphFrame* space = glyphs_[static_cast<std::size_t>(lastSpace)];
                lines_.push_back({begin, lastSpace, widthAtSpace});
                // Keeps the width of what moves down. In a box of 100 with letters of 30 and a
                // space of 10, "ab cd" overflows at d: the first line is 60 wide, and 100 - (60 +
                // 10) leaves 30 for the c.
                width -= widthAtSpace + (space ? space->advance : 0);
                begin = lastSpace + 1;
            } else {
                lines_.push_back({begin, i, width});
                begin = i, width = 0;
                brokeWord = true;
            }
            lastSpace = -1;
        }
        if (c == ' ') lastSpace = i, widthAtSpace = width;
        width += adv;
    }
    // Runs even when nothing is left, so a text ending in a line break gets an empty last line.
    lines_.push_back({begin, count, width});
    return !brokeWord;
}

// Tries sizes until one fits. The lines and glyphs of the last size tried stay in the members, and
// that is the size returned; DrawText depends on the two matching.
SceneRenderer::TextFit SceneRenderer::FitText(const UiNode& node) {
    TextFit fit;
    const Text& text = *node.text;
    if (!assets_ || text.text.empty() || text.fontSize <= 0) return fit;
    DecodeUtf8(text.text, codepoints_);
    const int largest = text.ScaledFontSize();
    // With no minimum set, the text may shrink to three quarters of its font size, rounded up: 30
    // gives 93 / 4 = 23. From 30 the sizes tried are then 30, 28, 26, 24 and 23.
    const int smallest = std::min(largest, text.minFontSize > 0 ? text.minFontSize : (text.fontSize * 3 + 3) / 4);
    const float maxWidth = node.rect.width, maxHeight = node.rect.height;
    // Largest size first, two pixels at a time: the first that fits without breaking a word.
    for (int size = largest;; size = std::max(smallest, size - 2)) {
        bool whole = BreakLines(size, maxWidth);
        float height = assets_->Metrics(size).lineSkip * static_cast<float>(lines_.size());
        float widest = 0;
        for (const Line& l : lines_) widest = std::max(widest, l.width);
        fit = {size, widest, height, static_cast<int>(lines_.size()), !whole};
        // The smallest size is accepted whether it fits or not, which also ends the loop.
        if ((whole && height <= maxHeight + 0.5f) || size == smallest) break;
    }
    return fit;
}

void SceneRenderer::DrawText(const UiNode& node) {
    const Text& text = *node.text;
    if (!assets_ || text.text.empty() || text.fontSize <= 0 || text.color.a <= 0) return;
    const TextFit fit = FitText(node);  // leaves the lines and glyphs of the chosen size

    FontMetrics fm = assets_->Metrics(fit.fontSize);
    const CanvasRect& rc = node.rect;
    float total = fm.lineSkip * static_cast<float>(lines_.size());
    Affine2 toDraw = kFlip * node.toCanvas;
    // The outline first, as copies of every letter pushed out in eight directions.
    const float o = text.outline;
    static constexpr float kDirs[9][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f},
                                          {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}, {0, 0}};
    // Entry 8 is the letter itself, so without an outline only that pass runs. Finishing every
    // outline pass first keeps one letter's outline from covering its neighbour.
    for (int ring = o > 0 ? 0 : 8; ring < 9; ++ring) {
        const bool isOutline = ring < 8;
        // Multiplying by the text's alpha lets the outline fade along with the letters.
        const Color color = isOutline ? Color{text.outlineColor.r, text.outlineColor.g, text.outlineColor.b,
                                              text.outlineColor.a * text.color.a}
                                      : text.color;
        const float dx = kDirs[ring][0] * o, dy = kDirs[ring][1] * o;
        // Centres the block of lines in the rectangle: two lines of 30 in a height of 100 start 80
        // above the bottom edge.
        float lineTop = rc.y + rc.height * 0.5f + total * 0.5f;
        for (const Line& line : lines_) {
            float x = rc.x;
            if (text.alignment == Text::Align::Center) x += (rc.width - line.width) * 0.5f;
            if (text.alignment == Text::Align::Right) x += rc.width - line.width;
            for (int i = line.begin; i < line.end; ++i) {
                const GlyphFrame* g = glyphs_[static_cast<std::size_t>(i)];
                if (!g) continue;
                // A glyph without a bitmap draws nothing but still moves the pen.
                if (g->width > 0 && g->height > 0) {
                    // The glyph's top is measured down from the line's top while y runs up here,
                    // so its height is taken off as well to reach the bottom edge.
                    float gx = x + g->left + dx, gy = lineTop - g->top - g->height + dy;
                    EmitRect(toDraw * Affine2{g->width, 0, 0, g->height, gx, gy}, g->region, color, {0, 0}, {1, 1},
                             {0, 0}, {1, 1}, false, false);
                }
                x += g->advance;
            }
            lineTop -= fm.lineSkip;
        }
    }
}
