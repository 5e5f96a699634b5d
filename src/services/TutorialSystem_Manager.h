// The guided tutorials: eight sequences of steps, each step a highlighted window and a speech
// box. Rooms and battles start a sequence at the moments the game offers one; a tap on the window
// (or, for some steps, the real action) advances it; a finished sequence is recorded in the
// profile, saved, and never shown again. The lobby, the battle and the save store are reached
// through hooks the scene builder connects, so this service knows no room.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "services/TutorialData.h"

class TutorialBox_Script;
class TutorialPannel_Script;

class TutorialSystem_Manager : public Cloneable<TutorialSystem_Manager> {
public:
    static TutorialSystem_Manager* Instance;
    ~TutorialSystem_Manager() override {
        if (Instance == this) Instance = nullptr;
    }
    static constexpr int kTypes = 8;

    float pannelAlphaValue = 0.7f;  // authored
    TutorialPannel_Script* pannelClass = nullptr;
    TutorialBox_Script* boxClass = nullptr;
    std::vector<TutorialData> tutorialDataArr_FirstTutorial, tutorialDataArr_ControlGuide, tutorialDataArr_BattleClear,
        tutorialDataArr_PartySetting, tutorialDataArr_Feeding, tutorialDataArr_SpecialBattle, tutorialDataArr_Museum,
        tutorialDataArr_SkillUpgrade;
    TutorialType activeTutorialType = TutorialType::None;
    std::int32_t tutorialID = 0;

    // What the tutorials do to the rest of the game, connected at start-up.
    struct Hooks {
        std::function<void(LobbyState)> enterRoom;       // the lobby's Enter_Func(state, -1)
        std::function<void()> battleEnterNormal;         // stage select's BattleEnterNormal_Func
        std::function<void(TutorialType)> complete;      // profile flag true, saved
        std::function<int()> language;                   // LanguageType value of the run
        // Canvas rectangle (bottom-left corner and size) of the active widget at a path.
        std::function<bool(const std::string&, Vector2&, Vector2&)> locate;
    } hooks;

    struct Request {
        TutorialType type;
        bool isFirst;
    };
    static constexpr std::size_t kRequestsKept = 256;
    std::vector<Request> requests;  // the starts and advances asked for lately, oldest first
    // True once step lists are loaded; without them no flag could ever be completed, so a rule
    // waiting for a tutorial's end treats it as done.
    bool hasTutorials = false;

    // A tutorial flag as the lobby's gates read it.
    static bool IsDone(bool flag) { return flag || !Instance || !Instance->hasTutorials; }

    Routine Init_Cor();
    void OnTutorial_Func(TutorialType _tutorialType, bool _isFirst);
    void OnButton_Func() { OnTutorial_Func(activeTutorialType, false); }
    void OnBtn_FirstTutorial_Func();
    void OnBtn_ControlGuide_Func();
    void OnBtn_BattleClear_Func();
    void OnBtn_PartySetting_Func();
    void OnBtn_Feeding_Func();
    void OnBtn_SpecialBattle_Func();
    void OnBtn_Museum_Func();
    void OnBtn_Skill_Func();
    void Deactive_Func();

    std::vector<TutorialData>* Steps(TutorialType type);
    const std::vector<TutorialData>* Steps(TutorialType type) const {
        return const_cast<TutorialSystem_Manager*>(this)->Steps(type);
    }
    // The step showing now, or null (nothing showing, or an advance past the list).
    const TutorialData* ShowingStep() const;
    // The step count at which each sequence completes.
    static std::int32_t CompletesAt(TutorialType type);

private:
    void Complete(TutorialType type);
};
