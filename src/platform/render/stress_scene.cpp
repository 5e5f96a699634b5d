/*
 * Fills an engine's scene with a repeatable load: a camera, backdrop sprites, moving units and a
 * canvas of widgets. BuildStressScene only creates and configures the objects; after that each
 * unit moves itself through its own Update. Positions, speeds and phases come from one seeded
 * sequence, so the same seed, names and count give the same layout, and adding or reordering a
 * draw changes everything drawn after it. Sprites are picked from the caller's names, with
 * fallbacks that keep the lists from being empty.
 */
#include "platform/render/stress_scene.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"

namespace {

// Drives one unit. The three pointers must be set before the first Update, which dereferences
// them.
class Walker : public Cloneable<Walker> {
public:
    float speed = 1, phase = 0, left = 0, right = 10;
    SpriteRenderer* body = nullptr;
    SpriteRenderer* shadow = nullptr;
    SceneObject* pivot = nullptr;

    void Update() override {
        Transform& t = transform();
        Vector3 p = t.localPosition();
        // The step is a fixed 0.016 per call, not elapsed time, so movement depends only on the
        // number of updates.
        p.x += speed * 0.016f;
        // An overshoot is not clamped: the reversed speed makes a step of the same length, which
        // brings the unit back on the next update.
        if (p.x > right || p.x < left) speed = -speed;
        t.SetLocalPosition(p);
        phase += 0.1f;
        // Taking the absolute value of the sine gives two hops per cycle, up to 0.15 high and
        // never below the ground line.
        pivot->transform().SetLocalPosition({0, std::fabs(std::sin(phase)) * 0.15f, 0});
        // Turning the pivot half a circle about y mirrors both the image and the shadow, since
        // both hang under it.
        pivot->transform().SetLocalEulerAngles({0, speed < 0 ? 180.f : 0.f, std::sin(phase) * 5});
        // A lower y gives a higher order, so nearer units draw later: y = -0.5 gives 50 for the
        // shadow and 60 for the body.
        int depth = static_cast<int>(-100 * p.y);
        body->sortingOrder = depth + 10;
        shadow->sortingOrder = depth;
    }
    // The pointers lead into this unit's own subtree, so a clone must have them mapped to its own
    // copies or it would drive the original's sprites.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(body);
        map.Remap(shadow);
        map.Remap(pivot);
    }
};

SceneObject* AddWidget(SceneObject* parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size) {
    SceneObject* o = parent->CreateChild(name);
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return o;
}

Text* AddLabel(SceneObject* parent, const std::string& s, int size) {
    SceneObject* o = parent->CreateChild("Text");
    RectTransform* r = o->AddComponent<RectTransform>();
    // Anchors on opposite corners with a zero size delta make the label span its parent's box.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    Text* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    return t;
}

}  // namespace

void BuildStressScene(Engine& engine, const std::vector<std::string>& names, int count, std::uint64_t seed) {
    Scene& scene = engine.scene();
    std::uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Takes 24 bits of the state, which a float holds exactly, and divides by 2^24 for a fraction
    // from 0 to just under 1. With lo = -2 and hi = 18, a fraction of 0.5 gives 8.
    auto next = [&state](float lo, float hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<float>((state >> 40) & 0xFFFFFF) / 16777216.f;
    };
    // Falls back from the prefix to all names, then to a placeholder name. The result is never
    // empty, which the modulo indexing below relies on.
    auto pick = [&](const char* prefix) {
        std::vector<std::string> of;
        for (const std::string& n : names)
            if (n.rfind(prefix, 0) == 0) of.push_back(n);
        if (of.empty()) of = names;
        if (of.empty()) of.push_back("missing");
        return of;
    };
    std::vector<std::string> fighters = pick("unit_"), monsters = pick("monster_"), clouds = pick("cloud_");
    for (const std::string& m : monsters) fighters.push_back(m);

    SceneObject* cam = scene.Create("Main Camera");
    cam->transform().SetLocalPosition({8, 2.5f, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 4;
    camera->backgroundColor = {0.55f, 0.78f, 0.95f, 1};

    auto has = [&names](const char* n) {
        for (const std::string& s : names)
            if (s == n) return true;
        return false;
    };
    std::string shadowSprite = has("shadow") ? "shadow" : "";
    SceneObject* back = scene.Create("Background");
    if (has("sky_normal")) {
        SpriteRenderer* sr = back->CreateChild("Sky")->AddComponent<SpriteRenderer>();
        sr->sprite = "sky_normal";
        sr->size = {16, 8};
        sr->pivot = {0.5f, 0.5f};
        sr->textureOffset = {0.3f, 0};
        // The backdrop is layered by order: sky at -100, trees at -80, clouds from -52 to -50.
        sr->sortingOrder = -100;
        sr->gameObject()->transform().SetLocalPosition({8, 2.5f, 0});
    }
    for (int i = 0; i < 8 && has("tree_woody_0"); ++i) {
        SceneObject* t = back->CreateChild("Tree");
        t->transform().SetLocalPosition({2.f * static_cast<float>(i), 0.8f, 0});
        SpriteRenderer* sr = t->AddComponent<SpriteRenderer>();
        sr->sprite = i % 2 ? "tree_woody_0" : "tree_devastated_0";
        sr->size = {1.5f, 2.25f};
        sr->sortingOrder = -80;
    }
    SceneObject* sky = scene.Create("Clouds");
    for (int i = 0; i < 12; ++i) {
        SceneObject* c = sky->CreateChild("Cloud");
        // Braced initialisers are evaluated left to right, so x is always drawn before y.
        c->transform().SetLocalPosition({next(-2, 18), next(4, 6), 0});
        SpriteRenderer* sr = c->AddComponent<SpriteRenderer>();
        sr->sprite = clouds[static_cast<std::size_t>(i) % clouds.size()];
        sr->size = {2.5f, 1.2f};
        sr->sortingOrder = -50 - i % 3;
    }

    SceneObject* field = scene.Create("Battlefield");
    for (int i = 0; i < count; ++i) {
        SceneObject* unit = field->CreateChild("Unit");
        unit->transform().SetLocalPosition({next(0, 16), next(-0.8f, 0.6f), 0});
        Walker* w = unit->AddComponent<Walker>();
        // Odd units start to the right and even ones to the left.
        w->speed = next(0.5f, 2) * (i % 2 ? 1 : -1);
        w->phase = next(0, 6);
        // Matches the range the start positions are drawn from; left keeps its default of 0.
        w->right = 16;
        w->pivot = unit->CreateChild("Pivot");
        SceneObject* image = w->pivot->CreateChild("Image");
        w->body = image->AddComponent<SpriteRenderer>();
        w->body->sprite = fighters[static_cast<std::size_t>(i) % fighters.size()];
        w->body->size = {1.2f, 1.2f};
        SceneObject* shadow = w->pivot->CreateChild("Shadow");
        w->shadow = shadow->AddComponent<SpriteRenderer>();
        // Without a shadow sprite, the body's own sprite is tinted dark and flattened to serve as
        // one.
        w->shadow->sprite = shadowSprite.empty() ? w->body->sprite : shadowSprite;
        w->shadow->color = {0, 0, 0, 0.35f};
        w->shadow->size = {1, 0.2f};
        w->shadow->pivot = {0.5f, 0.5f};
    }

    SceneObject* canvas = scene.Find("Canvas");
    if (!canvas) canvas = scene.Create("Canvas");
    SceneObject* hud = AddWidget(canvas, "HUD", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    for (int i = 0; i < 6; ++i) {
        // The six buttons sit 200 apart and symmetric about the centre, from x = -500 to 500.
        SceneObject* b = AddWidget(hud, "SkillBtn", {0.5f, 0}, {-500.f + 200.f * static_cast<float>(i), 110}, {160, 160});
        b->AddComponent<Image>()->color = {0.2f, 0.2f, 0.25f, 0.9f};
        b->AddComponent<Button>();
        SceneObject* icon = AddWidget(b, "Icon", {0.5f, 0.5f}, {0, 0}, {120, 120});
        icon->AddComponent<Image>()->sprite = fighters[static_cast<std::size_t>(i) % fighters.size()];
        // Created after the icon so that it draws over it; the label comes last and stays on top
        // of both.
        SceneObject* cool = AddWidget(b, "Cooldown", {0.5f, 0.5f}, {0, 0}, {160, 160});
        Image* ci = cool->AddComponent<Image>();
        ci->color = {0, 0, 0, 0.5f};
        ci->fill = Image::Fill::Radial;
        // Runs from 0.15 to 0.9, so every button shows a different sweep.
        ci->fillAmount = 0.15f * static_cast<float>(i + 1);
        AddLabel(b, std::to_string(10 * (i + 1)) + " 골드", 32);
    }
    SceneObject* gauge = AddWidget(hud, "Gauge", {0.5f, 1}, {0, -60}, {900, 40});
    gauge->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.8f};
    SceneObject* fill = AddWidget(gauge, "Fill", {0.5f, 0.5f}, {0, 0}, {880, 28});
    Image* fi = fill->AddComponent<Image>();
    fi->color = {0.9f, 0.2f, 0.2f, 1};
    fi->fill = Image::Fill::Horizontal;
    fi->fillAmount = 0.7f;
    AddLabel(AddWidget(hud, "Stage", {0, 1}, {220, -60}, {400, 80}), "Stage 37 · 습격 준비", 44);
    AddLabel(AddWidget(hud, "Gold", {1, 1}, {-220, -60}, {400, 80}), "12,345 / 678", 44);
    AddLabel(AddWidget(hud, "Timer", {0.5f, 1}, {0, -130}, {400, 80}), "03:27", 56);
}
