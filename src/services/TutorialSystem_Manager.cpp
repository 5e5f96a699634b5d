/*
 * Runs one tutorial sequence at a time as a counter over a list of steps. OnTutorial_Func starts
 * or advances the sequence, hands the step to the window and the box, then calls the handler of
 * its type, which opens rooms or ends the sequence at fixed values of tutorialID.
 * activeTutorialType and tutorialID hold the whole progress; Complete reports the end through a
 * hook, and Deactive_Func resets both. Init_Cor has to run first, because it gives the window and
 * the box their manager.
 */
#include "services/TutorialSystem_Manager.h"

#include "services/TutorialBox_Script.h"
#include "services/TutorialPannel_Script.h"

TutorialSystem_Manager* TutorialSystem_Manager::Instance = nullptr;

Routine TutorialSystem_Manager::Init_Cor() {
    Instance = this;
    if (pannelClass) pannelClass->Init_Func(this);
    if (boxClass) boxClass->Init_Func(this);
    // Hides the window and the box whatever state the scene left them in.
    Deactive_Func();
    co_return;
}

std::vector<TutorialData>* TutorialSystem_Manager::Steps(TutorialType type) {
    switch (type) {
    case TutorialType::FirstTutorial: return &tutorialDataArr_FirstTutorial;
    case TutorialType::ControlGuide: return &tutorialDataArr_ControlGuide;
    case TutorialType::BattleClear: return &tutorialDataArr_BattleClear;
    case TutorialType::PartySetting: return &tutorialDataArr_PartySetting;
    case TutorialType::Feeding: return &tutorialDataArr_Feeding;
    case TutorialType::SpecialBattle: return &tutorialDataArr_SpecialBattle;
    case TutorialType::Museum: return &tutorialDataArr_Museum;
    case TutorialType::Skill: return &tutorialDataArr_SkillUpgrade;
    default: return nullptr;
    }
}

// These numbers repeat the tutorialID tests in the OnBtn_ handlers and must be changed together
// with them. tutorialID counts from 0, so 3 means that steps 0, 1 and 2 are shown and the third
// advance completes the sequence.
std::int32_t TutorialSystem_Manager::CompletesAt(TutorialType type) {
    switch (type) {
    case TutorialType::FirstTutorial: return 3;
    case TutorialType::ControlGuide: return 3;
    case TutorialType::BattleClear: return 1;
    case TutorialType::PartySetting: return 4;
    case TutorialType::Feeding: return 3;
    case TutorialType::SpecialBattle: return 2;
    case TutorialType::Museum: return 2;
    case TutorialType::Skill: return 2;
    default: return 0;
    }
}

const TutorialData* TutorialSystem_Manager::ShowingStep() const {
    const std::vector<TutorialData>* steps = Steps(activeTutorialType);
    if (!steps || tutorialID < 0 || tutorialID >= static_cast<std::int32_t>(steps->size())) return nullptr;
    return &(*steps)[static_cast<std::size_t>(tutorialID)];
}

void TutorialSystem_Manager::OnTutorial_Func(TutorialType _tutorialType, bool _isFirst) {
    // Requests are recorded before the check below, so refused starts are kept too; the 257th
    // pushes out the oldest.
    if (requests.size() >= kRequestsKept) requests.erase(requests.begin());
    requests.push_back({_tutorialType, _isFirst});
    if (_isFirst && activeTutorialType != TutorialType::None) return;  // one sequence at a time
    activeTutorialType = _tutorialType;
    // An advance counts on from the current tutorialID whatever type is passed, so callers must
    // pass the type that is running.
    tutorialID = _isFirst ? 0 : tutorialID + 1;
    // The step is shown before its handler runs. A handler that completes the sequence resets
    // tutorialID to 0 and hides everything, so showing a step after it would bring the overlay
    // back.
    if (std::vector<TutorialData>* steps = Steps(_tutorialType);
        steps && tutorialID >= 0 && tutorialID < static_cast<std::int32_t>(steps->size())) {
        const TutorialData& step = (*steps)[static_cast<std::size_t>(tutorialID)];
        if (pannelClass) pannelClass->OnTutorial_Func(step);
        if (boxClass) boxClass->OnTutorial_Func(step);
    }
    switch (_tutorialType) {
    case TutorialType::FirstTutorial: OnBtn_FirstTutorial_Func(); break;
    case TutorialType::ControlGuide: OnBtn_ControlGuide_Func(); break;
    case TutorialType::BattleClear: OnBtn_BattleClear_Func(); break;
    case TutorialType::PartySetting: OnBtn_PartySetting_Func(); break;
    case TutorialType::Feeding: OnBtn_Feeding_Func(); break;
    case TutorialType::SpecialBattle: OnBtn_SpecialBattle_Func(); break;
    case TutorialType::Museum: OnBtn_Museum_Func(); break;
    case TutorialType::Skill: OnBtn_Skill_Func(); break;
    default: break;
    }
}

void TutorialSystem_Manager::OnBtn_FirstTutorial_Func() {
    if (tutorialID == 2 && hooks.enterRoom) hooks.enterRoom(LobbyState::StageSelect);
    if (tutorialID == 3) {
        if (hooks.battleEnterNormal) hooks.battleEnterNormal();
        Complete(TutorialType::FirstTutorial);
    }
}

void TutorialSystem_Manager::OnBtn_ControlGuide_Func() {
    if (tutorialID == 3) Complete(TutorialType::ControlGuide);
}

void TutorialSystem_Manager::OnBtn_BattleClear_Func() {
    if (tutorialID == 1) Complete(TutorialType::BattleClear);
}

void TutorialSystem_Manager::OnBtn_PartySetting_Func() {
    // The step is already up when the room opens; target widgets that could not be located until
    // then are picked up by TutorialPannel_Script::Update.
    if (tutorialID == 1 && hooks.enterRoom) hooks.enterRoom(LobbyState::PartySetting);
    if (tutorialID == 4) Complete(TutorialType::PartySetting);
}

void TutorialSystem_Manager::OnBtn_Feeding_Func() {
    if (tutorialID == 3) Complete(TutorialType::Feeding);
}

void TutorialSystem_Manager::OnBtn_SpecialBattle_Func() {
    if (tutorialID == 2) Complete(TutorialType::SpecialBattle);
}

void TutorialSystem_Manager::OnBtn_Museum_Func() {
    if (tutorialID == 2) Complete(TutorialType::Museum);
}

void TutorialSystem_Manager::OnBtn_Skill_Func() {
    if (tutorialID == 2) Complete(TutorialType::Skill);
}

void TutorialSystem_Manager::Complete(TutorialType type) {
    // The hook runs while the sequence still counts as active, so OnTutorial_Func refuses a start
    // requested from inside it; starts are accepted again after Deactive_Func.
    if (hooks.complete) hooks.complete(type);
    Deactive_Func();
}

// Called on its own, this ends a sequence without running hooks.complete, so it is not reported as
// finished.
void TutorialSystem_Manager::Deactive_Func() {
    activeTutorialType = TutorialType::None;
    tutorialID = 0;
    if (pannelClass) pannelClass->Deactive_Func();
    if (boxClass) boxClass->Deactive_Func();
}
