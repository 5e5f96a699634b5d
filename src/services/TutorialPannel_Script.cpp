#include "services/TutorialPannel_Script.h"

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
    if (Image* tap = pannelImageArr[kTapArea]) {
        Button* b = tap->gameObject()->GetComponent<Button>();
        if (!b) b = tap->gameObject()->AddComponent<Button>();
        b->onClick.push_back([this] { OnButton_Func(); });
    }
}

void TutorialPannel_Script::OnTutorial_Func(const TutorialData& _tutoridalData) {
    gameObject()->SetActive(true);
    if (thisRTrf) {
        thisRTrf->anchoredPosition = _tutoridalData.pannelPos;
        thisRTrf->sizeDelta = _tutoridalData.pannelSize;
    }
    if (Image* tap = pannelImageArr[kTapArea]) tap->gameObject()->SetActive(!_tutoridalData.isButtonDisable);
}

void TutorialPannel_Script::OnButton_Func() {
    if (tutorialManager) tutorialManager->OnButton_Func();
}

void TutorialPannel_Script::Deactive_Func() { gameObject()->SetActive(false); }
