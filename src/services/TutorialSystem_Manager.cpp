#include "services/TutorialSystem_Manager.h"

TutorialSystem_Manager* TutorialSystem_Manager::Instance = nullptr;

Routine TutorialSystem_Manager::Init_Cor() {
    Instance = this;
    co_return;
}

void TutorialSystem_Manager::OnTutorial_Func(TutorialType _tutorialType, bool _isFirst) {
    requests.push_back({_tutorialType, _isFirst});
}
