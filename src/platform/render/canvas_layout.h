// The screen-space canvas: every rect transform under a scene root named "Canvas" laid out on the
// canvas (1080 tall, 1920 to 2340 wide) (canvas pixels, origin bottom left, y up, as anchors and pointer
// positions use them), the letterbox that fits the canvas into a window, and the world view of an
// orthographic camera. Pure arithmetic over the scene; the renderer and the pointer router share it.
#pragma once
#include <vector>

#include "platform/math.h"

class Button;
class Camera;
class Image;
class RectTransform;
class RenderAssets;
class Scene;
class SceneObject;
class Text;

// The canvas is always 1080 pixels tall; its width follows the screen's shape from the 16:9
// reference up to 19.5:9, so a wide phone shows more of the field at the sides instead of bars
// (narrower screens keep the reference width, letterboxed above and below).
inline constexpr float kCanvasHeight = 1080;
inline constexpr float kReferenceCanvasWidth = 1920;
inline constexpr float kWidestCanvasWidth = 2340;
// The reference width under its old name, for code that lays out on the 1920 reference.
inline constexpr float kCanvasWidth = kReferenceCanvasWidth;
float CanvasWidth();
void SetCanvasWidth(float width);  // clamped to the two widths above
// The canvas width a screen of that many pixels gets.
float CanvasWidthFor(float screenWidth, float screenHeight);

struct CanvasRect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// (x, y) -> (a x + c y + tx, b x + d y + ty)
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend Affine2 operator*(const Affine2& m, const Affine2& n);  // n first, then m
    bool Invert(Affine2& out) const;
    static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 RotateScale(float degrees, Vector2 scale);
};

// A rectangle grown about its centre to at least `least` (a button's touch size).
CanvasRect GrownTo(const CanvasRect& r, Vector2 least);

// The rectangle a rect transform gets inside its parent's rectangle, in the parent's space.
// `size` replaces the anchors' span plus sizeDelta (a native-size image); null keeps it.
CanvasRect LayoutRect(const CanvasRect& parent, const RectTransform& rt, const Vector2* size = nullptr);

// The canvas scaled to fit a window, keeping its shape, centred with bars on the long sides.
struct Letterbox {
    float x = 0, y = 0;  // window position of the canvas' top-left corner
    float scale = 1;     // window pixels per canvas pixel

    static Letterbox Fit(float windowWidth, float windowHeight);
    Vector2 WindowToCanvas(Vector2 window) const;  // window pixels, y down -> canvas, y up
    Vector2 CanvasToWindow(Vector2 canvas) const;
};

// What an orthographic camera shows: its x, y at the canvas centre, 2 * orthographicSize world
// units over the canvas height.
struct WorldView {
    float cameraX = 0, cameraY = 0;
    float pixelsPerUnit = kCanvasHeight / 10;

    static WorldView Of(const Camera& camera);
    Vector2 ToCanvas(Vector3 world) const;  // canvas pixels, y up
    Vector3 ToWorld(Vector2 canvas) const;  // z = 0
};

struct UiNode {
    SceneObject* object = nullptr;
    Affine2 toCanvas;        // the node's rect space -> canvas pixels (its own and parents' scale, rotation)
    CanvasRect rect;         // in the node's rect space
    CanvasRect hitRect;      // where it catches the pointer, in the same space (its button's touch size)
    const Image* image = nullptr;  // enabled widgets only
    const Text* text = nullptr;
    Button* handler = nullptr;     // the node's own enabled button, else its nearest ancestor's
    bool raycastTarget = false;    // images and buttons catch the pointer; texts do not
};

class CanvasLayout {
public:
    // Lays out the active objects under every root named "Canvas", parents before children in
    // hierarchy order. `assets` gives native image sizes; null ignores nativeSize.
    void Build(const Scene& scene, RenderAssets* assets);
    const std::vector<UiNode>& nodes() const { return nodes_; }

    // The topmost raycast target under a canvas point, or null.
    const UiNode* HitTest(Vector2 canvasPoint) const;
    // The button a press at the point goes to: the hit target's handler. A target without one
    // swallows the press, as a panel over a button would.
    Button* HitButton(Vector2 canvasPoint) const;

private:
    void Walk(SceneObject* object, int parent, RenderAssets* assets);
    std::vector<UiNode> nodes_;
};

// True for a root object that holds the screen-space canvas.
bool IsCanvasRoot(const SceneObject& root);

// Where a widget's pivot is on the canvas and how much its own and its parents' scales enlarge
// it, with authored sizes (native picture sizes are not known here). False outside the canvas.
bool CanvasPlacementOf(const SceneObject& object, Vector2& pivot, Vector2& scale);
// The canvas rectangle a widget covers now (the bounds of its rectangle after its own and its
// parents' scales and rotations), with authored sizes, shown or hidden. False outside the canvas.
bool CanvasBoundsOf(const SceneObject& object, CanvasRect& out);
