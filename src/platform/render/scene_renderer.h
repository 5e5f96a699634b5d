// Turns the scene into one frame's draw list, with no knowledge of how it is drawn:
//   1. the world through the active camera: every enabled sprite renderer on an active object,
//      ordered by sortingOrder, ties in scene order (depth first, parents before children);
//   2. then the screen-space canvas in hierarchy order, children after parents.
// Quads sharing an atlas page merge into one batch; quads wholly off the canvas are dropped.
// A sprite name the assets do not know draws as a magenta square, with one warning per name.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_assets.h"

class Camera;
class SpriteRenderer;

class SceneRenderer : public EngineSystem {
public:
    // `engine` (optional) is the one whose frame BeforeRender builds.
    explicit SceneRenderer(RenderAssets* assets, Engine* engine = nullptr) : assets_(assets), engine_(engine) {}

    void BeforeRender() override;
    void Build(const Scene& scene);

    const DrawList& drawList() const { return list_; }
    const CanvasLayout& canvas() const { return canvas_; }
    RenderAssets* assets() const { return assets_; }
    void SetAssets(RenderAssets* assets) { assets_ = assets; }
    const Camera* camera() const { return camera_; }
    int spritesDrawn() const { return spritesDrawn_; }
    // How a text node is set: the size it shrank to, its lines' widest width and total height,
    // and whether a word had to break (it still did not fit at its smallest size).
    struct TextFit {
        int fontSize = 0;
        float width = 0, height = 0;
        int lines = 0;
        bool brokeWord = false;
    };
    TextFit FitText(const UiNode& node);
    // Thread CPU time of the last Build, in microseconds (glyphs met for the first time included).
    double lastBuildUs() const { return lastBuildUs_; }

private:
    struct SpriteItem {
        int sortingOrder;
        int sequence;
        const SpriteRenderer* renderer;
        float m[12];  // world matrix, rows of 4
    };
    void WalkWorld(const SceneObject* object, const float* parent);
    void FindHeldButton(const Scene& scene);
    void DrawWorld();
    void DrawCanvas();
    void DrawText(const UiNode& node);
    // Lines of the decoded text at one size; returns false when a word had to break.
    bool BreakLines(int fontSize, float maxWidth);
    void EmitRect(const Affine2& toCanvas, const AtlasRegion& region, Color color, Vector2 q0, Vector2 q1,
                  Vector2 s0, Vector2 s1, bool flipX, bool flipY);
    void EmitRadial(const Affine2& toCanvas, const AtlasRegion& region, Color color, float amount);
    const SpriteFrame* Resolve(const std::string& name);

    RenderAssets* assets_;
    Engine* engine_;
    DrawList list_;
    CanvasLayout canvas_;
    std::vector<SpriteItem> items_;
    const Camera* camera_ = nullptr;
    const Button* held_ = nullptr;  // the button the pointer holds down now (compared, never read)
    int sequence_ = 0;
    int spritesDrawn_ = 0;
    double lastBuildUs_ = 0;
    std::unordered_set<std::string> missingWarned_;
    SpriteFrame missing_;
    std::vector<char32_t> codepoints_;
    std::vector<const GlyphFrame*> glyphs_;
    struct Line {
        int begin, end;
        float width;
    };
    std::vector<Line> lines_;
};
