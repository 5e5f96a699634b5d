// The speech box of a tutorial step: moved to one of its anchor points (by ChatBoxPos) or hidden,
// with the step's text in the run's language.
#pragma once
#include <array>

#include "platform/behaviour.h"

class RectTransform;
class SceneObject;
class Text;
class TutorialSystem_Manager;
struct TutorialData;

class TutorialBox_Script : public Cloneable<TutorialBox_Script> {
public:
    TutorialSystem_Manager* tutorialManager = nullptr;
    std::array<RectTransform*, 4> tutorialTrfArr{};  // authored anchor points: Top, Center, Bottom, Bottom_Right
    RectTransform* thisRTrf = nullptr;                 // the box
    Text* tutorialText = nullptr;
    SceneObject* owner = nullptr;                      // the overlay the box belongs to

    void Init_Func(TutorialSystem_Manager* _tutorialManager);
    void OnTutorial_Func(const TutorialData& _tutoridalData);
    void Deactive_Func();
};
