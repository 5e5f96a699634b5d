// The highlighted window of a tutorial step: eight dimming images hug its rectangle so the screen
// is dark everywhere but there; image 8 is the tap area over the window, shown only when a tap
// may advance. While the tap area is hidden the window is a hole, and the real button under it
// takes the press.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/math.h"

#include "platform/behaviour.h"

class Button;
class Image;
class RectTransform;
class TutorialSystem_Manager;
struct TutorialData;

class TutorialPannel_Script : public Cloneable<TutorialPannel_Script> {
public:
    static constexpr int kImages = 9;
    static constexpr int kTapArea = 8;
    TutorialSystem_Manager* tutorialManager = nullptr;
    RectTransform* thisRTrf = nullptr;
    std::array<Image*, kImages> pannelImageArr{};  // authored: Dim0..Dim7, then Tap
    std::array<RectTransform*, 4> frameArr{};      // the frame's bars: top, right, bottom, left

    // The widgets the showing step frames; empty: the step's fixed place.
    std::vector<std::string> targets;
    Vector2 pad;

    void Init_Func(TutorialSystem_Manager* _tutorialManager);
    void Update() override;
    // Moves the window over the targets as they stand now; false when none is found.
    bool Place();
    void OnTutorial_Func(const TutorialData& _tutoridalData);
    void OnButton_Func();
    void Deactive_Func();
};
