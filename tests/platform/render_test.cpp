// The renderer core headless (canvas layout, letterbox, world view, sprite order, batching, text
// wrapping, pointer routing to buttons) and one screenshot through the offscreen SDL renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/atlas_packer.h"
#include "platform/render/atlas_pixels.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/frame_stats.h"
#include "platform/render/pointer_router.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene_object.h"
#include "platform/sdl/offscreen.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/temp_dir.h"

namespace {

// Sprites on the pages the test names; every letter 10 wide, on page 9.
class FakeAssets : public RenderAssets {
public:
    // Map entries keep their address when others are added, so a pointer handed out by FindSprite
    // stays good while a test adds more pictures.
    std::map<std::string, SpriteFrame> sprites;
    GlyphFrame glyph, space;
    // Letters sit on page 9, apart from the sprite pages, so text shows up as a batch of its own.
    // The advance of 10 against a bitmap width of 8 leaves a gap, so quad edges and pen positions
    // are different numbers. The top of 2 moves a letter's quad down from the top of its line.
    FakeAssets() {
        glyph.region = {9, 0, 0, 0.01f, 0.01f};
        glyph.width = 8, glyph.height = 10, glyph.advance = 10, glyph.top = 2;
        space.advance = 10;  // no bitmap
    }
    // Each picture covers u 0 to 0.5 and v 0 to 0.25 of its page, whatever its pixel size; the
    // flip test expects that 0.5 as the right edge. Adding a name again replaces its frame.
    void Add(const std::string& name, int page, float w = 100, float h = 50) {
        SpriteFrame f;
        f.region = {page, 0.f, 0.f, 0.5f, 0.25f};
        f.width = w, f.height = h;
        sprites[name] = f;
    }
    const SpriteFrame* FindSprite(const std::string& name) override {
        auto it = sprites.find(name);
        return it == sprites.end() ? nullptr : &it->second;
    }
    // The solid patch shares page 0 with many of the test pictures, so plain coloured rectangles
    // can join their batch.
    AtlasRegion SolidRegion() override { return {0, 0.9f, 0.9f, 0.91f, 0.91f}; }
    const GlyphFrame* FindGlyph(char32_t c, int) override { return c == ' ' ? &space : &glyph; }
    FontMetrics Metrics(int) override { return {12, 16}; }
};

// The bounding box of four vertices in draw list coordinates, where y runs down, so minY is the
// upper edge. The colour is that of the last vertex read and stands for the whole quad when it is
// evenly coloured.
struct Quad {
    float minX, minY, maxX, maxY;
    std::uint8_t r, g, b, a;
    int page;
};

// Quads in draw order, with their batch's page.
std::vector<Quad> Quads(const DrawList& list) {
    std::vector<Quad> out;
    for (const DrawBatch& b : list.batches) {
        // Vertices come in groups of four, one group to a quad, so the walk goes by fours within
        // the batch's range.
        for (int v = b.firstVertex; v < b.firstVertex + b.vertexCount; v += 4) {
            // Starts with an inverted box, so the first vertex sets all four bounds.
            Quad q{1e9f, 1e9f, -1e9f, -1e9f, 0, 0, 0, 0, b.page};
            for (int k = 0; k < 4; ++k) {
                const DrawVertex& d = list.vertices[static_cast<std::size_t>(v + k)];
                q.minX = std::min(q.minX, d.x), q.maxX = std::max(q.maxX, d.x);
                q.minY = std::min(q.minY, d.y), q.maxY = std::max(q.maxY, d.y);
                q.r = d.r, q.g = d.g, q.b = d.b, q.a = d.a;
            }
            out.push_back(q);
        }
    }
    return out;
}

// Sets no background colour, so a test that doesn't choose one sees the Camera's default.
SceneObject* AddCamera(Engine& engine, Vector3 at, float size) {
    SceneObject* cam = engine.scene().Create("Main Camera");
    cam->transform().SetLocalPosition(at);
    cam->AddComponent<Camera>()->orthographicSize = size;
    return cam;
}

// The renderer goes on a new child, so the parent may be a plain object or another sprite's. The
// red value serves as a name tag: it reaches the vertices and tells the tests which sprite a quad
// came from.
SpriteRenderer* AddSprite(SceneObject* parent, const std::string& sprite, int order, float red) {
    SpriteRenderer* sr = parent->CreateChild("S")->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    sr->color = {red, 0, 0, 1};
    return sr;
}

// Siblings are laid out and drawn in the order they are added here, so a later call puts its
// rectangle above an earlier one.
RectTransform* AddRect(SceneObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 at, Vector2 sizeDelta) {
    RectTransform* r = parent->CreateChild(name)->AddComponent<RectTransform>();
    r->anchorMin = anchorMin, r->anchorMax = anchorMax, r->pivot = pivot;
    r->anchoredPosition = at, r->sizeDelta = sizeDelta;
    return r;
}

}  // namespace

TEST(CanvasLayout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    // The parent spans x 100 to 900 and y 50 to 450, off the origin so that a forgotten parent
    // offset shows.
    const CanvasRect parent{100, 50, 800, 400};
    // The size is the parent's size times the anchor span, plus sizeDelta. The pivot point lies in
    // the anchor span at the pivot's share, moved by anchoredPosition. With the margin of -40 the
    // width is 800 - 40 = 760, and x is the centre 500 - 380 = 120. With the top strip y is 450 -
    // 5 - 60 = 385, as its pivot is the upper edge.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, at, sizeDelta;
        CanvasRect want;
    } cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 200, 200, 100}},
        {"moved by anchoredPosition", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {200, 100}, {430, 180, 200, 100}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 40}, {110, 400, 50, 40}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 40}, {850, 50, 50, 40}},
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 800, 400}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 60, 760, 380}},
        {"stretched along x only", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 60}, {100, 385, 800, 60}},
        {"pivot off centre in a stretched span", {0.25f, 0}, {0.75f, 0}, {0, 0}, {0, 0}, {0, 30}, {300, 50, 400, 30}},
    };
    for (const Case& c : cases) {
        // A bare RectTransform without an object or a scene is enough, since LayoutRect works from
        // the parent rectangle and these five fields.
        RectTransform rt;
        rt.anchorMin = c.anchorMin, rt.anchorMax = c.anchorMax, rt.pivot = c.pivot;
        rt.anchoredPosition = c.at, rt.sizeDelta = c.sizeDelta;
        CanvasRect r = LayoutRect(parent, rt);
        EXPECT_FLOAT_EQ(r.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(r.y, c.want.y) << c.what;
        EXPECT_FLOAT_EQ(r.width, c.want.width) << c.what;
        EXPECT_FLOAT_EQ(r.height, c.want.height) << c.what;
    }
}

TEST(CanvasLayout, ChildrenFollowTheirParentsRectScaleAndOrder) {
    Engine engine;
    SceneObject* canvas = engine.scene().Create("Canvas");
    canvas->AddComponent<RectTransform>()->sizeDelta = {500, 500};  // the canvas is the screen regardless
    RectTransform* panel = AddRect(canvas, "Panel", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {400, 200});
    RectTransform* label = AddRect(panel->gameObject(), "Label", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 50});
    panel->gameObject()->transform().SetLocalScale({0.5f, 0.5f, 1});  // shrinks about the panel's pivot
    SceneObject* hidden = AddRect(canvas, "Hidden", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    hidden->SetActive(false);

    CanvasLayout layout;
    // No assets are needed here, because no image asks for its picture's size.
    layout.Build(engine.scene(), nullptr);
    ASSERT_EQ(layout.nodes().size(), 3u);  // Canvas, Panel, Label; the hidden one is left out
    // Nodes come parents first, so Panel has index 1 and its Label index 2, after the canvas at 0.
    const UiNode& p = layout.nodes()[1];
    const UiNode& l = layout.nodes()[2];
    EXPECT_EQ(p.object, panel->gameObject());
    EXPECT_EQ(l.object, label->gameObject());
    // Unscaled: panel 1500..1900 x 860..1060; label inside it 1510..1890 x 870..920.
    EXPECT_FLOAT_EQ(l.rect.x, 1510);
    EXPECT_FLOAT_EQ(l.rect.width, 380);
    EXPECT_FLOAT_EQ(l.rect.y, 870);
    // Scaled by half about the pivot (1900, 1060): the label's corner lands at (1705, 965).
    Vector2 corner = l.toCanvas.Apply({l.rect.x, l.rect.y});
    // The rect stays unscaled and toCanvas holds the scaling. The corner lies 390 left of the
    // pivot and 190 below it; halved, that gives 1900 - 195 = 1705 and 1060 - 95 = 965.
    EXPECT_FLOAT_EQ(corner.x, 1705);
    EXPECT_FLOAT_EQ(corner.y, 965);
}

TEST(CanvasLayout, NativeSizeImagesTakeTheirPicturesSize) {
    Engine engine;
    FakeAssets assets;
    assets.Add("icon", 0, 120, 60);
    SceneObject* canvas = engine.scene().Create("Canvas");
    // Anchored to stretch over the whole canvas, so the native size has something to override:
    // without it the icon would be 1920 wide. The pivot at the lower left corner keeps that corner
    // at (10, 20) in both cases.
    RectTransform* rt = AddRect(canvas, "Icon", {0, 0}, {1, 1}, {0, 0}, {10, 20}, {0, 0});
    Image* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = "icon";
    img->nativeSize = true;
    CanvasLayout layout;
    layout.Build(engine.scene(), &assets);
    // This refers into the layout's own node list, so it must not be read after the next Build;
    // the last check fetches the node anew.
    const CanvasRect& r = layout.nodes()[1].rect;
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.width, 120);
    EXPECT_FLOAT_EQ(r.height, 60);
    img->nativeSize = false;
    layout.Build(engine.scene(), &assets);
    EXPECT_FLOAT_EQ(layout.nodes()[1].rect.width, 1920);
}

TEST(Letterbox, FitsTheCanvasAndMapsBothWays) {
    // The scale is the smaller of w / 1920 and h / 1080, and the space left over is split evenly.
    // For 1080 x 1920 that is 0.5625: the picture is 607.5 high and each bar (1920 - 607.5) / 2 =
    // 656.25.
    struct Case {
        float w, h;
        float x, y, scale;
    } cases[] = {
        {1920, 1080, 0, 0, 1},
        {1280, 720, 0, 0, 2.f / 3},
        {2560, 1080, 320, 0, 1},       // wider: bars left and right
        {1080, 1920, 0, 656.25f, 0.5625f},  // portrait: bars above and below
        {3840, 2400, 0, 120, 2},
    };
    for (const Case& c : cases) {
        Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.x, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.y, c.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        // The canvas' corners are the picture's corners; canvas y runs up, window y down.
        Vector2 topLeft = box.WindowToCanvas({c.x, c.y});
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 1080, 1e-3);
        Vector2 bottomRight = box.CanvasToWindow({1920, 0});
        EXPECT_NEAR(bottomRight.x, c.w - c.x, 1e-2);
        EXPECT_NEAR(bottomRight.y, c.h - c.y, 1e-2);
        // A point off every axis of symmetry goes there and back, so a swapped axis or a sign
        // error in one direction cannot hide.
        Vector2 back = box.WindowToCanvas(box.CanvasToWindow({333, 777}));
        EXPECT_NEAR(back.x, 333, 1e-2);
        EXPECT_NEAR(back.y, 777, 1e-2);
    }
    // A press in the bar lies outside the canvas, so it reaches no widget.
    Vector2 inBar = Letterbox::Fit(2560, 1080).WindowToCanvas({100, 500});
    // The bar is 320 wide at scale 1, so window x 100 becomes canvas x -220.
    EXPECT_LT(inBar.x, 0);
}

TEST(WorldView, CameraCentresItsPositionAndSpansTwiceItsSize) {
    Engine engine;
    Camera* cam = AddCamera(engine, {10, 2, -10}, 4)->GetComponent<Camera>();
    // Size 4 means 8 units from bottom to top, and 1080 / 8 gives 135 pixels a unit.
    WorldView v = WorldView::Of(*cam);
    EXPECT_FLOAT_EQ(v.pixelsPerUnit, 135);
    // The point's z differs from the camera's and must play no part in where it lands.
    Vector2 c = v.ToCanvas({10, 2, 5});
    EXPECT_FLOAT_EQ(c.x, 960);
    EXPECT_FLOAT_EQ(c.y, 540);
    Vector2 top = v.ToCanvas({10, 6, 0});  // orthographicSize above the camera: the top edge
    EXPECT_FLOAT_EQ(top.y, 1080);
    // The canvas origin is the lower left corner: 540 / 135 = 4 units below the camera's y of 2,
    // hence -2.
    Vector3 w = v.ToWorld({0, 0});
    EXPECT_NEAR(w.x, 10 - 960.f / 135, 1e-4);
    EXPECT_NEAR(w.y, -2, 1e-4);
}

TEST(SceneRenderer, SpritesBySortingOrderThenSceneOrderThenTheCanvas) {
    Engine engine;
    FakeAssets assets;
    assets.Add("a", 0);
    AddCamera(engine, {0, 0, -10}, 5);
    SceneObject* world = engine.scene().Create("World");
    // Same order as the child added two lines on. Equal orders fall back to scene order, so this
    // one has to come first of the two.
    AddSprite(world, "a", 5, 0.1f);
    SpriteRenderer* parent = AddSprite(world, "a", -3, 0.2f);
    AddSprite(parent->gameObject(), "a", 5, 0.3f);  // child: after its parent in scene order
    AddSprite(world, "a", 0, 0.4f);
    // The sprites that must not appear get the highest order, so if one were drawn it would stand
    // out at the end of the world's quads.
    AddSprite(world, "a", 99, 0.5f)->gameObject()->SetActive(false);
    AddSprite(world, "a", 99, 0.6f)->SetEnabled(false);
    AddSprite(world, "", 99, 0.7f);  // no picture: nothing drawn
    SceneObject* canvas = engine.scene().Create("Canvas");
    // An image without a picture is still drawn, as a plain rectangle in its colour, so its red
    // marks where the canvas begins.
    AddRect(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>()->color =
        {0.9f, 0, 0, 1};
    SceneObject* late = engine.scene().Create("Late");  // a later root still draws under the canvas
    AddSprite(late, "a", -100, 0.8f);

    SceneRenderer r(&assets);
    r.Build(engine.scene());
    std::vector<int> reds;
    for (const Quad& q : Quads(r.drawList())) reds.push_back(q.r);
    // Rounds to the nearest byte as the vertex colours do: 0.4 gives 102.5 after adding the half,
    // and so 102.
    auto B = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    EXPECT_EQ(reds, (std::vector<int>{B(0.8f), B(0.2f), B(0.4f), B(0.1f), B(0.3f), B(0.9f)}));
    // The camera's own default background, as AddCamera chose none.
    EXPECT_EQ(r.drawList().clearColor, (Color{0.19f, 0.30f, 0.47f, 1}));
}

TEST(SceneRenderer, SpriteQuadFollowsTheWorldTransformPivotAndFlip) {
    Engine engine;
    FakeAssets assets;
    assets.Add("a", 0);
    AddCamera(engine, {0, 0, -10}, 5);  // 108 px a unit, world origin at (960, 540)
    SceneObject* root = engine.scene().Create("Unit");
    root->transform().SetLocalPosition({2, 1, 0});
    root->transform().SetLocalScale({2, 2, 1});
    SpriteRenderer* sr = root->CreateChild("Image")->AddComponent<SpriteRenderer>();
    sr->sprite = "a";
    // The parent's scale of 2 makes this 2 wide and 1 high in the world. Standing on its bottom
    // centre at (2, 1), it covers the x and y ranges given below.
    sr->size = {1, 0.5f};  // bottom-centre pivot by default

    SceneRenderer r(&assets);
    r.Build(engine.scene());
    std::vector<Quad> q = Quads(r.drawList());
    ASSERT_EQ(q.size(), 1u);
    // World x 1..3, y 1..2; the draw list runs y down from the canvas top.
    EXPECT_NEAR(q[0].minX, 960 + 108, 1e-3);
    EXPECT_NEAR(q[0].maxX, 960 + 3 * 108, 1e-3);
    EXPECT_NEAR(q[0].maxY, 540 - 108, 1e-3);
    EXPECT_NEAR(q[0].minY, 540 - 2 * 108, 1e-3);

    // Turned half round about y, the picture faces the other way: the same place, u mirrored.
    const DrawVertex first = r.drawList().vertices[0];
    // The vertex above was copied, not referenced, because the next Build rewrites the list.
    root->transform().SetLocalEulerAngles({0, 180, 0});
    r.Build(engine.scene());
    const DrawVertex turned = r.drawList().vertices[0];
    // The pivot is at the horizontal centre, so the turn leaves the box where it was; the vertex
    // that was at the left edge is now at the right one.
    EXPECT_NEAR(turned.x, 960 + 3 * 108, 1e-2);
    EXPECT_FLOAT_EQ(turned.u, first.u);  // the same picture corner, now at the right
    // The turn is undone first: together with the flip it would mirror twice, and the picture
    // would look unchanged.
    root->transform().SetLocalEulerAngles({0, 0, 0});
    sr->flipX = true;
    r.Build(engine.scene());
    EXPECT_NEAR(r.drawList().vertices[0].x, 960 + 108, 1e-3);
    EXPECT_FLOAT_EQ(r.drawList().vertices[0].u, 0.5f);  // flipped: the left corner shows the right edge

    // Wholly off screen: dropped.
    root->transform().SetLocalPosition({50, 0, 0});
    // At 108 px a unit the view reaches about 8.9 units to each side, so a sprite at x 50 is far
    // outside it.
    r.Build(engine.scene());
    EXPECT_EQ(r.drawList().quads, 0);
}

TEST(SceneRenderer, TheFirstActiveEnabledCameraIsDrawnAndNoCameraNoWorld) {
    Engine engine;
    FakeAssets assets;
    assets.Add("a", 0);
    AddSprite(engine.scene().Create("World"), "a", 0, 1);
    SceneRenderer r(&assets);
    r.Build(engine.scene());
    // The sprite exists and is active, yet without a camera there is no view to place it in; the
    // frame is cleared to black.
    EXPECT_EQ(r.drawList().quads, 0);
    EXPECT_EQ(r.drawList().clearColor, Color::Black());

    // The two cameras ahead of the used one are ruled out in different ways, one by its component
    // and one by its object. Both would show the sprite at the origin, so choosing either of them
    // would give a quad.
    SceneObject* off = AddCamera(engine, {0, 0, -10}, 5);
    off->GetComponent<Camera>()->SetEnabled(false);
    SceneObject* hidden = AddCamera(engine, {0, 0, -10}, 5);
    hidden->SetActive(false);
    // From x 100 the view spans about 91 to 109, which leaves the sprite out.
    SceneObject* used = AddCamera(engine, {100, 0, -10}, 5);  // looks away from the sprite
    used->GetComponent<Camera>()->backgroundColor = {1, 1, 0, 1};
    r.Build(engine.scene());
    EXPECT_EQ(r.camera(), used->GetComponent<Camera>());
    EXPECT_EQ(r.drawList().clearColor, (Color{1, 1, 0, 1}));
    EXPECT_EQ(r.drawList().quads, 0);
}

TEST(SceneRenderer, QuadsOnOnePageShareABatch) {
    Engine engine;
    FakeAssets assets;
    assets.Add("p0", 0);
    assets.Add("p0b", 0);
    assets.Add("p1", 1);
    AddCamera(engine, {0, 0, -10}, 5);
    SceneObject* world = engine.scene().Create("World");
    // In sorting order the pages run 0, 0, 1, 0. The first two sprites join although their
    // pictures differ. The last cannot join them, since it has to be drawn after the one on page
    // 1.
    AddSprite(world, "p0", 1, 1);
    AddSprite(world, "p0b", 2, 1);
    AddSprite(world, "p1", 3, 1);
    AddSprite(world, "p0", 4, 1);
    SceneObject* canvas = engine.scene().Create("Canvas");
    SceneObject* label = AddRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100})->gameObject();
    label->AddComponent<Text>()->text = "Hi";

    SceneRenderer r(&assets);
    r.Build(engine.scene());
    std::vector<int> pages;
    for (const DrawBatch& b : r.drawList().batches) pages.push_back(b.page);
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 0, 9}));
    // The first page counts as a change too, so four batches make four changes. The six quads are
    // four sprites and the two letters.
    EXPECT_EQ(r.drawList().textureChanges(), 4);
    EXPECT_EQ(r.drawList().quads, 6);
}

TEST(SceneRenderer, MissingSpriteIsAMagentaSquareWithOneWarningPerName) {
    Engine engine;
    FakeAssets assets;
    AddCamera(engine, {0, 0, -10}, 5);
    SceneObject* world = engine.scene().Create("World");
    AddSprite(world, "nowhere", 0, 1);
    AddSprite(world, "nowhere", 1, 1);
    AddSprite(world, "elsewhere", 2, 1);
    // Capturing begins before the first Build, because the warnings come while the list is being
    // built.
    LogCapture log;
    SceneRenderer r(&assets);
    r.Build(engine.scene());
    // The second Build must stay silent: the renderer remembers which names it has warned about
    // from one frame to the next, and not just within one.
    r.Build(engine.scene());
    EXPECT_EQ(log.Count("\"nowhere\""), 1);
    EXPECT_EQ(log.Count("\"elsewhere\""), 1);
    std::vector<Quad> q = Quads(r.drawList());
    ASSERT_EQ(q.size(), 3u);
    for (const Quad& m : q) {
        EXPECT_EQ(m.r, 255);
        EXPECT_EQ(m.g, 0);
        EXPECT_EQ(m.b, 255);
        EXPECT_EQ(m.page, assets.SolidRegion().page);
    }
}

TEST(SceneRenderer, TextWrapsAtSpacesAndAligns) {
    Engine engine;
    FakeAssets assets;  // every letter advances 10 px
    SceneObject* canvas = engine.scene().Create("Canvas");
    // 65 px hold six letters of 10 and not a seventh, which is why the eight-letter word breaks
    // after "efghij".
    RectTransform* box = AddRect(canvas, "Box", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {65, 200});
    Text* t = box->gameObject()->AddComponent<Text>();
    t->text = "ab cd efghijkl\nx";
    t->alignment = Text::Align::Left;
    SceneRenderer r(&assets);
    r.Build(engine.scene());
    // Lines "ab cd" | "efghij" | "kl" | "x": a word wider than the box breaks where it must.
    std::vector<Quad> q = Quads(r.drawList());
    // Two and two letters, then six, two and one. The indices below count letters without the
    // spaces: 4 is "e", 10 is "k" and 12 is "x".
    ASSERT_EQ(q.size(), 13u);  // spaces have no bitmap
    std::vector<float> lefts, tops;
    for (const Quad& g : q) lefts.push_back(g.minX), tops.push_back(g.minY);
    EXPECT_FLOAT_EQ(lefts[0], 100);
    EXPECT_FLOAT_EQ(lefts[2], 130);   // "c" after "ab "
    EXPECT_FLOAT_EQ(lefts[4], 100);   // "e" starts the second line
    EXPECT_FLOAT_EQ(lefts[10], 100);  // "k" the third
    EXPECT_FLOAT_EQ(tops[4] - tops[0], 16);
    // The newline starts a line of its own, so "x" stands three line heights below the first.
    EXPECT_FLOAT_EQ(tops[12] - tops[0], 48);
    // Four lines of 16 px centred in the 200 px box (bottom 100): the first top at 1080 - 232.
    EXPECT_FLOAT_EQ(tops[0], 1080 - 232 + 2);

    t->text = "abc";
    t->alignment = Text::Align::Right;
    r.Build(engine.scene());
    // The box ends at x 165 and the three letters advance 30, so the first begins at 135.
    EXPECT_FLOAT_EQ(Quads(r.drawList())[0].minX, 165 - 30);
    t->alignment = Text::Align::Center;
    r.Build(engine.scene());
    EXPECT_FLOAT_EQ(Quads(r.drawList())[0].minX, 100 + (65 - 30) / 2.f);
}

TEST(SceneRenderer, ImageFillsCutTheRectangle) {
    Engine engine;
    FakeAssets assets;
    SceneObject* canvas = engine.scene().Create("Canvas");
    Image* img = AddRect(canvas, "Bar", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100})->gameObject()->AddComponent<Image>();
    img->fill = Image::Fill::Horizontal;
    img->fillAmount = 0.25f;
    SceneRenderer r(&assets);
    r.Build(engine.scene());
    std::vector<Quad> q = Quads(r.drawList());
    ASSERT_EQ(q.size(), 1u);
    // A quarter of the 200 px width, filled from the left.
    EXPECT_FLOAT_EQ(q[0].maxX, 50);
    img->fill = Image::Fill::Vertical;
    r.Build(engine.scene());
    // Filled from the bottom: 25 of the 100 px height, so the upper edge lies 25 above the canvas'
    // lower edge.
    EXPECT_FLOAT_EQ(Quads(r.drawList())[0].minY, 1080 - 25);
    img->fillAmount = 0;
    r.Build(engine.scene());
    // Nothing to show means no quad at all, not one of zero width.
    EXPECT_EQ(r.drawList().quads, 0);
    // A quarter sweep from twelve o'clock clockwise: centre, top middle, top-right corner, right middle.
    img->fill = Image::Fill::Radial;
    img->fillAmount = 0.25f;
    r.Build(engine.scene());
    // The quarter fits in a single quad of four corners. The bar covers y 980 to 1080 in the list,
    // so its centre is (100, 1030), and the sweep ends at the right edge on that same height.
    ASSERT_EQ(r.drawList().vertices.size(), 4u);
    const auto& v = r.drawList().vertices;
    EXPECT_NEAR(v[1].x, 100, 1e-3);
    EXPECT_NEAR(v[1].y, 980, 1e-3);
    EXPECT_NEAR(v[3].x, 200, 1e-3);
    EXPECT_NEAR(v[3].y, 1030, 1e-3);
}

TEST(AtlasPacker, PlacesWithoutOverlapAndOpensPagesWhenFull) {
    // Pages of 256 x 256 with two pixels to be kept free between neighbours.
    AtlasPacker packer(256, 256, 2);
    std::vector<std::pair<AtlasPacker::Placement, std::pair<int, int>>> placed;
    // The last size forces a second page: next to 250 x 250 a page has just 6 px left, too few
    // even for the 10 x 10 piece.
    int sizes[][2] = {{100, 100}, {100, 100}, {50, 60}, {120, 30}, {200, 120}, {10, 10}, {250, 250}};
    for (auto& s : sizes) {
        AtlasPacker::Placement at;
        ASSERT_TRUE(packer.Add(s[0], s[1], at));
        placed.push_back({at, {s[0], s[1]}});
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& [a, as] = placed[i];
        EXPECT_LE(a.x + as.first, 256);
        EXPECT_LE(a.y + as.second, 256);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const auto& [b, bs] = placed[j];
            if (a.page != b.page) continue;
            // Two rectangles are apart if at least one side leaves the full two-pixel gap; merely
            // not overlapping is not enough. Pieces on different pages are skipped above, since
            // their coordinates have nothing to do with each other.
            bool apart = a.x + as.first + 2 <= b.x || b.x + bs.first + 2 <= a.x || a.y + as.second + 2 <= b.y ||
                         b.y + bs.second + 2 <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_GE(packer.pageCount(), 2);
    AtlasPacker::Placement at;
    // Wider than a page, so opening another one would not help: Add has to report failure.
    EXPECT_FALSE(packer.Add(300, 10, at));
}

TEST(FrameStats, MedianAndPercentileByNearestRank) {
    // Unsorted on purpose. In order the values are 1 to 9 and then 100: the median is rank 0.5 *
    // 10 = 5, and 0.95 * 10 = 9.5 rounds up to rank 10, the 100. No value between two samples is
    // made up.
    std::vector<double> v{5, 1, 4, 2, 3, 100, 6, 7, 8, 9};
    EXPECT_EQ(FrameStats::Percentile(v, 0.5), 5);
    EXPECT_EQ(FrameStats::Percentile(v, 0.95), 100);
    // No samples give 0, so a caller needs no check before the first frame is measured.
    EXPECT_EQ(FrameStats::Percentile({}, 0.5), 0);
}

// ---- pointer routing ----

namespace {

// Collects what the buttons report as one list, so a test checks order as well as number. The
// handlers hold a pointer to this object and must not be called after it is gone or has been
// moved; the name is copied into them.
struct ButtonLog {
    std::vector<std::string> events;
    Button* Add(SceneObject* canvas, const std::string& name, Vector2 at, Vector2 size) {
        SceneObject* o = AddRect(canvas, name.c_str(), {0, 0}, {0, 0}, {0, 0}, at, size)->gameObject();
        // The image gives the button an area that a press can hit.
        o->AddComponent<Image>();
        Button* b = o->AddComponent<Button>();
        b->onPress.push_back([this, name] { events.push_back(name + " press"); });
        b->onRelease.push_back([this, name] { events.push_back(name + " release"); });
        b->onClick.push_back([this, name] { events.push_back(name + " click"); });
        return b;
    }
};

// Two overlapping buttons and a router in a running engine. Left covers x 100 to 300 and right 250
// to 450, both at y 100 to 200, so x 150 is left alone, 275 is both and 400 is right alone.
class PointerRouting : public ::testing::Test {
protected:
    Engine engine;
    ButtonLog log;
    SceneObject* canvas = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    void SetUp() override {
        PointerRouter::Install(engine);
        canvas = engine.scene().Create("Canvas");
        left = log.Add(canvas, "left", {100, 100}, {200, 100});    // 100..300 x 100..200
        right = log.Add(canvas, "right", {250, 100}, {200, 100});  // overlaps the left one, drawn above
        engine.RunFrame(16667);
    }
    // Queues the event and runs a frame at once: the router handles input during the frame, so the
    // log can be read as soon as a helper returns.
    void Down(Vector2 at) { engine.input().QueuePointerDown(at), engine.RunFrame(16667); }
    void Move(Vector2 at) { engine.input().QueuePointerMove(at), engine.RunFrame(16667); }
    void Up(Vector2 at) { engine.input().QueuePointerUp(at), engine.RunFrame(16667); }
};

}  // namespace

TEST_F(PointerRouting, PressReleaseAndClickGoToTheTopmostButton) {
    // A click needs press and release on the same button. The release goes to the button that was
    // pressed wherever the pointer ends up, so whoever starts something on press is told to stop
    // it.
    struct Case {
        const char* what;
        Vector2 down, up;
        std::vector<std::string> want;
    } cases[] = {
        {"tap inside", {150, 150}, {160, 150}, {"left press", "left release", "left click"}},
        {"tap on the overlap: the later sibling is on top", {275, 150}, {275, 150}, {"right press", "right release", "right click"}},
        {"dragged off before release: no click", {150, 150}, {150, 400}, {"left press", "left release"}},
        {"dragged onto the other button: released where pressed only", {150, 150}, {400, 150}, {"left press", "left release"}},
        {"pressed on nothing, released on a button", {900, 900}, {150, 150}, {}},
    };
    for (const Case& c : cases) {
        log.events.clear();
        Down(c.down);
        // A frame with the pointer halfway. In the drag onto the other button this is (275, 150),
        // where right lies on top, and still right must get no event.
        Move({(c.down.x + c.up.x) / 2, (c.down.y + c.up.y) / 2});
        Up(c.up);
        EXPECT_EQ(log.events, c.want) << c.what;
    }
}

TEST_F(PointerRouting, WhileTimeStandsStillOnlyPauseControlsAnswer) {
    right->pauseControl = true;
    // A press held from before the pause still ends (the walk stops) but clicks nothing.
    Down({150, 150});
    // Time stops between press and release, which is the moment under test: left is no pause
    // control, but it already holds the press.
    Time::SetTimeScale(0);
    Up({150, 150});
    EXPECT_EQ(log.events, (std::vector<std::string>{"left press", "left release"}));
    log.events.clear();
    // A press that begins during the pause does not reach left at all, not even as a press event,
    // while right answers in full.
    Down({150, 150});
    Up({150, 150});
    Down({400, 150});
    Up({400, 150});
    EXPECT_EQ(log.events, (std::vector<std::string>{"right press", "right release", "right click"}));
    // The scale has to go back to 1 before left answers again; nothing of the ignored presses may
    // linger.
    Time::SetTimeScale(1);
    log.events.clear();
    Down({150, 150});
    Up({150, 150});
    EXPECT_EQ(log.events, (std::vector<std::string>{"left press", "left release", "left click"}));
}

TEST_F(PointerRouting, PanelsSwallowAndHiddenOrDisabledButtonsDoNot) {
    // A panel with an image but no button over the left button's free part.
    SceneObject* panel = AddRect(canvas, "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100})->gameObject();
    panel->AddComponent<Image>()->color = {0, 0, 0, 0};  // invisible, still in the way
    // The panel is the topmost thing hit and has no button to pass the press to, so the press ends
    // there instead of falling through to left.
    Down({150, 150});
    Up({150, 150});
    EXPECT_TRUE(log.events.empty());

    panel->SetActive(false);
    right->interactable = false;  // a greyed-out button still takes the press, and does nothing
    // In the overlap right is on top, so left must stay silent here although right does nothing.
    Down({275, 150});
    Up({275, 150});
    EXPECT_TRUE(log.events.empty());

    right->gameObject()->SetActive(false);  // hidden: the press reaches the button below
    Down({275, 150});
    Up({275, 150});
    EXPECT_EQ(log.events, (std::vector<std::string>{"left press", "left release", "left click"}));
}

TEST_F(PointerRouting, ALabelOverAButtonPassesThePressToIt) {
    // A child of the button stretched over its whole area, so every press on the button falls on
    // the label's rectangle as well.
    SceneObject* label = AddRect(left->gameObject(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    label->AddComponent<Text>()->text = "OK";
    SceneObject* icon = AddRect(left->gameObject(), "Icon", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 40})->gameObject();
    icon->AddComponent<Image>();  // an icon inside the button: its image is hit, the button handles it
    // (110, 110) lies inside the icon, which covers 100 to 140 both ways. The hit has to be handed
    // up from the icon to the button that is its parent.
    Down({110, 110});
    Up({110, 110});
    EXPECT_EQ(log.events, (std::vector<std::string>{"left press", "left release", "left click"}));
}

TEST_F(PointerRouting, AButtonHiddenByItsPressGetsNoRelease) {
    SceneObject* obj = left->gameObject();
    // Added behind the logging handler, so "left press" is noted before the object hides itself.
    left->onPress.push_back([obj] { obj->SetActive(false); });
    Down({150, 150});
    Up({150, 150});
    EXPECT_EQ(log.events, (std::vector<std::string>{"left press"}));
    // The router has let go of the hidden button; if it kept it, a later release could still be
    // sent there.
    EXPECT_EQ(engine.scene().Find("EventSystem")->GetComponent<PointerRouter>()->pressed(), nullptr);
}

TEST_F(PointerRouting, TapWithinOneFrameStillClicks) {
    // Both events wait in the queue for a single frame. The router has to take them one by one in
    // order, because at the end of the frame the pointer is up again and looks as if nothing had
    // happened.
    engine.input().QueuePointerDown({150, 150});
    engine.input().QueuePointerUp({150, 150});
    engine.RunFrame(16667);
    EXPECT_EQ(log.events, (std::vector<std::string>{"left press", "left release", "left click"}));
}

// A click that pays and then hands over the goods is one commit: a kill between the two writes
// must not leave the price paid and nothing bought.
TEST_F(PointerRouting, WhatOneTapWritesLandsInOneCommit) {
    // Declared before the store, so the directory outlives it: locals are destroyed in reverse
    // order.
    TempDir dir;
    auto store = SettingsStore::Open(dir.path());
    ASSERT_TRUE(store);
    // The router has to know the store in order to gather what the handlers write during one tap.
    engine.scene().Find("EventSystem")->GetComponent<PointerRouter>()->store = store.get();
    SettingsStore* s = store.get();
    left->onClick.push_back([s] {
        s->SetInt("Wealth_Gold", 0);
        s->SetInt("Inventory_3_FoodLevel", 1);
    });
    // Taken after opening and setting up, so the difference counts the commits of this tap alone.
    const int before = store->Commits();
    Down({150, 150});
    Up({150, 150});
    EXPECT_EQ(store->Commits() - before, 1);
    // A second store opened on the same directory has to read the files, so the value cannot come
    // from the first one's memory.
    EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("Inventory_3_FoodLevel"), 1);  // and it is on disk
}

// ---- the offscreen renderer ----

TEST(Screenshot, TinySceneDrawsWhereTheLayoutSays) {
    // Has to be set before SDL starts its video part, which picks its driver then; the dummy
    // driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "sprites");
    {
        // The inner block closes the stream, so the picture is completely written before the
        // renderer looks for it.
        std::ofstream svg(dir.path() / "sprites" / "red_box.svg");
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
               "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"#ff0000\"/></svg>";
    }
    Engine engine;
    RenderSetup setup;
    setup.spritesDir = (dir.path() / "sprites").string();
    std::string error;
    OffscreenRenderer* r = OffscreenRenderer::Install(engine, setup, error);
    ASSERT_NE(r, nullptr) << error;

    SceneObject* cam = AddCamera(engine, {0, 0, -10}, 5);
    cam->GetComponent<Camera>()->backgroundColor = {0, 0.5f, 0, 1};
    SpriteRenderer* box = engine.scene().Create("Box")->AddComponent<SpriteRenderer>();
    box->sprite = "red_box";
    // 2 units at 108 px a unit make a square of 216 px, reaching 108 px to each side of its
    // centre.
    box->size = {2, 2};
    box->pivot = {0.5f, 0.5f};
    box->gameObject()->transform().SetLocalPosition({-4, 0, 0});  // centre at canvas (528, 540)
    SceneObject* canvas = engine.scene().Create("Canvas");
    SceneObject* panel = AddRect(canvas, "Panel", {1, 0}, {1, 0}, {1, 0}, {-100, 100}, {300, 200})->gameObject();
    panel->AddComponent<Image>()->color = {0, 0, 1, 1};  // canvas 1520..1820 x 100..300 (y up)
    // Hung from the middle of the top edge: x 660 to 1260 and, counted down from the top, y 40 to
    // 160. The pixel count below searches just this area.
    SceneObject* label = AddRect(canvas, "Label", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {600, 120})->gameObject();
    Text* text = label->AddComponent<Text>();
    text->text = "가나다 Coop Raid";
    text->fontSize = 64;
    text->color = Color::White();
    engine.RunFrame(16667);

    std::string png = (dir.path() / "shot.png").string();
    ASSERT_TRUE(SaveFramePng(engine, png));
    RgbaImage img;
    ASSERT_TRUE(ReadPng(png, img));
    ASSERT_EQ(img.width, 1920);
    ASSERT_EQ(img.height, 1080);
    // Image rows count down from the top while the layout counts up, hence the 1080 - y in the
    // checks on the panel.
    auto rgb = [&img](int x, int y) {
        const std::uint8_t* p = img.At(x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgb(528, 540), (std::vector<int>{255, 0, 0}));      // the sprite
    EXPECT_EQ(rgb(528 + 120, 540), (std::vector<int>{0, 128, 0}));  // beyond its 108 px half width: background
    // The middle of the panel; the next check is 20 px to the left of its edge, where the
    // background must show.
    EXPECT_EQ(rgb(1670, 1080 - 200), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(rgb(1500, 1080 - 200), (std::vector<int>{0, 128, 0}));
    int white = 0;
    for (int y = 40; y < 160; ++y)
        for (int x = 660; x < 1260; ++x) {
            const std::uint8_t* p = img.At(x, y);
            // All three channels have to be bright, so the green background does not count, nor do
            // the darker pixels at the letters' soft edges. A minimum is asked for, since the
            // exact number depends on the shapes of the font.
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    EXPECT_GT(white, 500) << "the label's letters";
    EXPECT_EQ(r->drawList().textureChanges(), 1);  // sprite, panel and letters share one atlas page
}


TEST(AtlasPixels, PaddingRepeatsThePicturesEdgeAndTheFeetAreFound) {
    // A 3 x 2 picture at (2, 2) on an 8 x 6 page, rows top to bottom, two pixels of padding.
    const std::uint32_t o = 0xff0000ffu, t = 0x00000000u, pad = 0x12345678u;
    // The filling is a value that the picture doesn't contain, so a pixel that was left alone can
    // be recognised.
    std::vector<std::uint32_t> page(8 * 6, pad);
    const std::uint32_t picture[2][3] = {{o, 0xff00ff00u, o}, {0xff112233u, o, 0xff445566u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) page[static_cast<std::size_t>((2 + y) * 8 + 2 + x)] = picture[y][x];
    // The picture takes columns 2 to 4 and rows 2 to 3; with two pixels around it the written area
    // is columns 0 to 6 and all six rows, which leaves column 7 untouched.
    ExtrudeEdges(page.data(), 8, 6, 8, 2, 2, 3, 2, 2);
    auto at = [&](int x, int y) { return page[static_cast<std::size_t>(y * 8 + x)]; };
    EXPECT_EQ(at(1, 2), o);            // left of the first column
    EXPECT_EQ(at(0, 3), 0xff112233u);  // two out
    EXPECT_EQ(at(5, 2), o);            // right
    EXPECT_EQ(at(3, 1), 0xff00ff00u);  // above
    EXPECT_EQ(at(4, 5), 0xff445566u);  // below, two out
    EXPECT_EQ(at(0, 0), o);            // corners take the corner
    EXPECT_EQ(at(7, 0), pad);          // beyond the padding: untouched

    // Feet: the share of the height below the lowest row more than half opaque.
    std::vector<std::uint32_t> figure = {t, o, t, t, 0x40ffffffu, t, t, t, t, t, t, t};  // 3 wide, 4 tall
    // The top row has an opaque pixel. The one in the second row has alpha 0x40, about a quarter,
    // and doesn't count, so three of four rows lie below the feet: 0.75.
    EXPECT_FLOAT_EQ(OpaqueBottom(figure.data(), 3, 4, 3), 0.75f);
    // Index 10 is the middle of the bottom row, and alpha 0x80 is 128 of 255, just over half. The
    // figure now reaches the ground and the share is 0.
    figure[10] = 0x80000000u;
    EXPECT_FLOAT_EQ(OpaqueBottom(figure.data(), 3, 4, 3), 0.f);
}
