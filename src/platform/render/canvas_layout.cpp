/*
 * Lays out the canvas tree as a flat list of nodes and answers where objects sit and what a point
 * hits. Build adds a node for each live canvas root, then Walk appends descendants, each worked
 * out by PlaceNode from its parent's finished node. HitTest reads that list backwards, so children
 * and later siblings are tried first. CanvasPlacementOf and CanvasBoundsOf do not use the list but
 * lay out one object's chain afresh. Everything reads the shared gCanvasWidth, so a list built
 * before SetCanvasWidth keeps the old width until the next Build.
 */
#include "platform/render/canvas_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/render/render_assets.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace {
float gCanvasWidth = kReferenceCanvasWidth;
}

float CanvasWidth() { return gCanvasWidth; }

void SetCanvasWidth(float width) { gCanvasWidth = std::clamp(width, kReferenceCanvasWidth, kWidestCanvasWidth); }

float CanvasWidthFor(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return kReferenceCanvasWidth;
    // The height is fixed and the width follows the screen's shape. Past either limit the shapes
    // differ, and Letterbox::Fit leaves bars.
    return std::clamp(std::round(kCanvasHeight * screenWidth / screenHeight), kReferenceCanvasWidth, kWidestCanvasWidth);
}

// The product applies n first, then m, so a parent's map goes on the left of its child's.
Affine2 operator*(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.c * n.b,         m.b * n.a + m.d * n.b,         m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d,         m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

bool Affine2::Invert(Affine2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;  // scaled to nothing: nothing can be hit
    float inv = 1 / det;
    // Fields are read after out is partly written, so out must not be the object being inverted.
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Uses the inverted a to d from above to undo the translation, so it has to come after them.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine2 Affine2::RotateScale(float degrees, Vector2 scale) {
    float r = degrees * 3.14159265358979f / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, 0, 0};
}

CanvasRect LayoutRect(const CanvasRect& parent, const RectTransform& rt, const Vector2* size) {
    float minX = parent.x + parent.width * rt.anchorMin.x, minY = parent.y + parent.height * rt.anchorMin.y;
    float maxX = parent.x + parent.width * rt.anchorMax.x, maxY = parent.y + parent.height * rt.anchorMax.y;
    // With anchors 0 and 1 on a parent 200 wide and sizeDelta -20, the width is 180; a centred
    // pivot then puts the left edge at 100 - 90 = 10. A given size replaces both the span and
    // sizeDelta, but the pivot point stays.
    Vector2 s = size ? *size : Vector2{maxX - minX + rt.sizeDelta.x, maxY - minY + rt.sizeDelta.y};
    // The pivot sits at the same fraction of the anchors' span, moved by anchoredPosition.
    float px = minX + (maxX - minX) * rt.pivot.x + rt.anchoredPosition.x;
    float py = minY + (maxY - minY) * rt.pivot.y + rt.anchoredPosition.y;
    return {px - s.x * rt.pivot.x, py - s.y * rt.pivot.y, s.x, s.y};
}

Letterbox Letterbox::Fit(float windowWidth, float windowHeight) {
    Letterbox box;
    if (windowWidth <= 0 || windowHeight <= 0) return box;
    // The smaller ratio lets the whole canvas fit; the space left on the other axis is split
    // evenly.
    box.scale = std::min(windowWidth / CanvasWidth(), windowHeight / kCanvasHeight);
    box.x = (windowWidth - CanvasWidth() * box.scale) * 0.5f;
    box.y = (windowHeight - kCanvasHeight * box.scale) * 0.5f;
    return box;
}

Vector2 Letterbox::WindowToCanvas(Vector2 w) const {
    // Window y grows downward and canvas y upward, hence the flip.
    return {(w.x - x) / scale, kCanvasHeight - (w.y - y) / scale};
}

Vector2 Letterbox::CanvasToWindow(Vector2 c) const {
    return {x + c.x * scale, y + (kCanvasHeight - c.y) * scale};
}

WorldView WorldView::Of(const Camera& camera) {
    WorldView v;
    Vector3 p = camera.transform().position();
    v.cameraX = p.x;
    v.cameraY = p.y;
    // The floor keeps a zero or negative size from dividing by zero or mirroring the view.
    float size = camera.orthographicSize > 1e-4f ? camera.orthographicSize : 1e-4f;
    v.pixelsPerUnit = kCanvasHeight / (2 * size);
    return v;
}

Vector2 WorldView::ToCanvas(Vector3 w) const {
    return {CanvasWidth() * 0.5f + (w.x - cameraX) * pixelsPerUnit, kCanvasHeight * 0.5f + (w.y - cameraY) * pixelsPerUnit};
}

Vector3 WorldView::ToWorld(Vector2 c) const {
    return {cameraX + (c.x - CanvasWidth() * 0.5f) / pixelsPerUnit, cameraY + (c.y - kCanvasHeight * 0.5f) / pixelsPerUnit, 0};
}

bool IsCanvasRoot(const SceneObject& root) { return root.parent() == nullptr && root.name() == "Canvas"; }

namespace {

// One node laid out inside its parent's: its rectangle, its map to canvas pixels, its widgets.
UiNode PlaceNode(const UiNode& p, SceneObject* object, RenderAssets* assets) {
    UiNode n;
    n.object = object;
    const RectTransform* rt = nullptr;
    for (const auto& b : object->behaviours()) {
        Behaviour* beh = b.get();
        // The RectTransform counts even when disabled, while images, texts and buttons must be
        // enabled. The first of each kind wins.
        if (!rt) rt = dynamic_cast<const RectTransform*>(beh);
        if (!beh->enabled()) continue;
        if (!n.image) n.image = dynamic_cast<const Image*>(beh);
        if (!n.text) n.text = dynamic_cast<const Text*>(beh);
        if (!n.handler) n.handler = dynamic_cast<Button*>(beh);
    }
    // Decided before the handler is inherited: a node with neither image nor button of its own is
    // no target, yet an icon inside a button passes its hit to that button.
    n.raycastTarget = n.image || n.handler;
    if (!n.handler) n.handler = p.handler;

    Vector2 native;
    const Vector2* size = nullptr;
    if (n.image && n.image->nativeSize && assets && !n.image->sprite.empty()) {
        if (const SpriteFrame* f = assets->FindSprite(n.image->sprite)) {
            native = {f->width, f->height};
            size = &native;
        }
    }
    n.rect = rt ? LayoutRect(p.rect, *rt, size) : p.rect;
    n.hitRect = n.rect;
    // Only the object's own button widens its hit area; children that inherit the handler keep
    // their plain rectangle.
    if (const Button* own = object->GetComponent<Button>()) n.hitRect = GrownTo(n.rect, own->touchSize);
    const Transform& t = object->transform();
    Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    Vector2 at{n.rect.x + n.rect.width * pivot.x, n.rect.y + n.rect.height * pivot.y};
    Vector3 lp = t.localPosition(), le = t.localEulerAngles(), ls = t.localScale();
    Affine2 local = Affine2::Translate({lp.x, lp.y});
    // Turning and scaling happen about the pivot. With the pivot at x = 100 and scale 2, x = 110
    // becomes 10, then 20, then 120; without the two shifts the node would swing about the canvas
    // origin.
    if (le.z != 0 || ls.x != 1 || ls.y != 1)
        local = local * Affine2::Translate(at) * Affine2::RotateScale(le.z, {ls.x, ls.y}) * Affine2::Translate({-at.x, -at.y});
    n.toCanvas = p.toCanvas * local;
    return n;
}

UiNode CanvasRootNode(SceneObject* root) {
    UiNode n;
    n.object = root;
    n.rect = {0, 0, CanvasWidth(), kCanvasHeight};  // the canvas is the screen, whatever its own size says
    n.hitRect = n.rect;
    return n;
}

}  // namespace

CanvasRect GrownTo(const CanvasRect& r, Vector2 least) {
    CanvasRect g = r;
    // Grows evenly on both sides: a width of 30 with least 50 moves x left by 10.
    if (least.x > r.width) g.x -= (least.x - r.width) / 2, g.width = least.x;
    if (least.y > r.height) g.y -= (least.y - r.height) / 2, g.height = least.y;
    return g;
}

void CanvasLayout::Build(const Scene& scene, RenderAssets* assets) {
    nodes_.clear();
    for (const auto& root : scene.roots()) {
        if (!IsCanvasRoot(*root) || !root->activeInHierarchy() || root->destroyPending()) continue;
        nodes_.push_back(CanvasRootNode(root.get()));
        int self = static_cast<int>(nodes_.size()) - 1;
        for (int i = 0; i < root->childCount(); ++i) Walk(root->GetChild(i), self, assets);
    }
}

namespace {

// Lays out the chain from the canvas root down to one object; false off the canvas (or deeper
// than any screen goes).
bool PlaceOnCanvas(const SceneObject& object, UiNode& n) {
    SceneObject* chain[64];
    int depth = 0;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (depth == 64) return false;
        // The chain runs from the object up to its root, so layout walks it backwards. Activity is
        // not checked, so hidden objects get a placement too, unlike in Build.
        chain[depth++] = const_cast<SceneObject*>(o);
    }
    if (!IsCanvasRoot(*chain[depth - 1])) return false;
    n = CanvasRootNode(chain[depth - 1]);
    for (int i = depth - 2; i >= 0; --i) n = PlaceNode(n, chain[i], nullptr);
    return true;
}

}  // namespace

bool CanvasPlacementOf(const SceneObject& object, Vector2& pivot, Vector2& scale) {
    UiNode n;
    if (!PlaceOnCanvas(object, n)) return false;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    Vector2 pv = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    pivot = n.toCanvas.Apply({n.rect.x + n.rect.width * pv.x, n.rect.y + n.rect.height * pv.y});
    // The lengths of the matrix columns give the scale whatever the rotation, but lose the sign of
    // a mirrored axis.
    scale = {std::sqrt(n.toCanvas.a * n.toCanvas.a + n.toCanvas.b * n.toCanvas.b),
             std::sqrt(n.toCanvas.c * n.toCanvas.c + n.toCanvas.d * n.toCanvas.d)};
    return true;
}

bool CanvasBoundsOf(const SceneObject& object, CanvasRect& out) {
    UiNode n;
    if (!PlaceOnCanvas(object, n)) return false;
    const CanvasRect& r = n.rect;
    Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    Vector2 lo = n.toCanvas.Apply(corners[0]), hi = lo;
    // Once rotated, any corner can be the outermost, so all four are measured: 100 x 50 turned by
    // 90 degrees gives 50 x 100.
    for (Vector2 c : corners) {
        Vector2 p = n.toCanvas.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

void CanvasLayout::Walk(SceneObject* object, int parent, RenderAssets* assets) {
    if (!object->activeInHierarchy() || object->destroyPending()) return;
    // The parent is passed as an index because growing nodes_ can move its elements, which would
    // leave a reference dangling.
    nodes_.push_back(PlaceNode(nodes_[static_cast<std::size_t>(parent)], object, assets));
    int self = static_cast<int>(nodes_.size()) - 1;
    for (int i = 0; i < object->childCount(); ++i) Walk(object->GetChild(i), self, assets);
}

const UiNode* CanvasLayout::HitTest(Vector2 point) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->raycastTarget) continue;
        Affine2 inv;
        if (!it->toCanvas.Invert(inv)) continue;
        // The point is brought into the node's own layout space, so a rotated node is still tested
        // as an upright rectangle. The returned pointer lasts only until nodes_ is rebuilt.
        if (it->hitRect.Contains(inv.Apply(point))) return &*it;
    }
    return nullptr;
}

Button* CanvasLayout::HitButton(Vector2 point) const {
    const UiNode* n = HitTest(point);
    // An image with no button above it in the tree still takes the hit and gives null, so it
    // blocks buttons behind it.
    return n ? n->handler : nullptr;
}
