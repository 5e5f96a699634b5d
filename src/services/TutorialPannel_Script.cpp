/*
 * Places the highlighted window of a step together with the dims, frame bars and tap area attached
 * to it. Init_Func lays these parts out against the window's edges, so afterwards only the
 * window's own rectangle has to change. OnTutorial_Func sets that rectangle from the step, Place
 * overrides it when target widgets are found, and Update repeats Place to follow them. A tap goes
 * through OnButton_Func to the manager, which advances the sequence.
 */
#include "services/TutorialPannel_Script.h"

#include <algorithm>

#include "platform/scene_object.h"
#include "platform/ui.h"
#include "services/TutorialData.h"
#include "services/TutorialSystem_Manager.h"

namespace {

// Reaches past any canvas edge from any window position.
constexpr float kFar = 4000;

// Dims 0..7 hug the window clockwise from its top-left corner; each hangs on the window's edge
// or corner and reaches outwards, so they follow the window's rectangle wherever it goes.
struct DimPlace {
    Vector2 anchorMin, anchorMax, pivot, size;
};
// A 0 in the size lies on a stretched axis, where the anchors already span the window's full edge;
// kFar is the reach outwards. The top dim is thus as wide as the window and runs 4000 up from its
// upper edge. The order has to match Dim0 to Dim7 in pannelImageArr.
constexpr DimPlace kDims[8] = {
    {{0, 1}, {0, 1}, {1, 0}, {kFar, kFar}},    // top-left
    {{0, 1}, {1, 1}, {0.5f, 0}, {0, kFar}},    // top
    {{1, 1}, {1, 1}, {0, 0}, {kFar, kFar}},    // top-right
    {{1, 0}, {1, 1}, {0, 0.5f}, {kFar, 0}},    // right
    {{1, 0}, {1, 0}, {0, 1}, {kFar, kFar}},    // bottom-right
    {{0, 0}, {1, 0}, {0.5f, 1}, {0, kFar}},    // bottom
    {{0, 0}, {0, 0}, {1, 1}, {kFar, kFar}},    // bottom-left
    {{0, 0}, {0, 1}, {1, 0.5f}, {kFar, 0}},    // left
};

}  // namespace

void TutorialPannel_Script::Init_Func(TutorialSystem_Manager* _tutorialManager) {
    tutorialManager = _tutorialManager;
    if (!thisRTrf) thisRTrf = gameObject()->GetComponent<RectTransform>();
    for (int i = 0; i < kImages; ++i) {
        Image* image = pannelImageArr[static_cast<std::size_t>(i)];
        if (!image) continue;
        // The tap area stays clear: the button it frames must show through it.
        if (i != kTapArea && tutorialManager) image->color.a = tutorialManager->pannelAlphaValue;
        if (i < 8) {
            if (RectTransform* r = image->gameObject()->GetComponent<RectTransform>()) {
                const DimPlace& d = kDims[i];
                r->anchorMin = d.anchorMin;
                r->anchorMax = d.anchorMax;
                r->pivot = d.pivot;
                r->sizeDelta = d.size;
                r->anchoredPosition = {0, 0};
            }
        }
    }
    // The frame: bars along the window's edges, a little outside it.
    constexpr float kBar = 8;
    // Each bar is 2 * kBar longer than its edge, so it runs 8 past both ends and closes the
    // corners: on a window 200 wide the top bar measures 216 by 8.
    const DimPlace bars[4] = {{{0, 1}, {1, 1}, {0.5f, 0}, {2 * kBar, kBar}},
                              {{1, 0}, {1, 1}, {0, 0.5f}, {kBar, 2 * kBar}},
                              {{0, 0}, {1, 0}, {0.5f, 1}, {2 * kBar, kBar}},
                              {{0, 0}, {0, 1}, {1, 0.5f}, {kBar, 2 * kBar}}};
    for (int i = 0; i < 4; ++i) {
        RectTransform* r = frameArr[static_cast<std::size_t>(i)];
        if (!r) continue;
        r->anchorMin = bars[i].anchorMin;
        r->anchorMax = bars[i].anchorMax;
        r->pivot = bars[i].pivot;
        r->sizeDelta = bars[i].size;
        r->anchoredPosition = {0, 0};
    }
    if (Image* tap = pannelImageArr[kTapArea]) {
        Button* b = tap->gameObject()->GetComponent<Button>();
        if (!b) b = tap->gameObject()->AddComponent<Button>();
        // Each call of Init_Func adds another handler, so it must run once per pannel: with two
        // handlers a single tap would advance two steps.
        b->onClick.push_back([this] { OnButton_Func(); });
    }
}

void TutorialPannel_Script::OnTutorial_Func(const TutorialData& _tutoridalData) {
    gameObject()->SetActive(true);
    if (thisRTrf) {
        // The fixed place goes in first as the fallback, since Place leaves the rectangle
        // untouched when it finds no target.
        thisRTrf->anchoredPosition = _tutoridalData.pannelPos;
        thisRTrf->sizeDelta = _tutoridalData.pannelSize;
    }
    // Assigned even when empty, which stops Update from following the previous step's widgets.
    targets = _tutoridalData.target;
    pad = _tutoridalData.pad;
    Place();
    if (Image* tap = pannelImageArr[kTapArea]) tap->gameObject()->SetActive(!_tutoridalData.isButtonDisable);
}

void TutorialPannel_Script::Update() {
    if (!targets.empty()) Place();
}

bool TutorialPannel_Script::Place() {
    if (targets.empty() || !thisRTrf || !tutorialManager || !tutorialManager->hooks.locate) return false;
    bool found = false;
    Vector2 lo, hi;
    for (const std::string& path : targets) {
        Vector2 corner, size;
        // A path that is not found is skipped, so the window spans just the widgets that are.
        if (!tutorialManager->hooks.locate(path, corner, size)) continue;
        if (!found) {
            lo = corner;
            hi = corner + size;
            found = true;
        } else {
            lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y)};
            hi = {std::max(hi.x, corner.x + size.x), std::max(hi.y, corner.y + size.y)};
        }
    }
    // If the targets disappear during a step, the window keeps its last rectangle.
    if (!found) return false;
    // The corners count from the canvas's bottom-left, the anchored position from its centre,
    // hence the shift. A widget at (900, 500) sized 200 by 100 has its middle at (1000, 550),
    // which gives (40, 10); with a pad of 16 the window becomes 232 by 132.
    thisRTrf->anchoredPosition = (lo + hi) * 0.5f - Vector2{960, 540};
    thisRTrf->sizeDelta = hi - lo + pad * 2.f;
    return true;
}

void TutorialPannel_Script::OnButton_Func() {
    if (tutorialManager) tutorialManager->OnButton_Func();
}

void TutorialPannel_Script::Deactive_Func() { gameObject()->SetActive(false); }
