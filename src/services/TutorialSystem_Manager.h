// The guided tutorials. Rooms and battles ask for a tutorial at the moments the game offers
// one; the tutorial steps themselves join with their own screens, and until then no tutorial
// is showing, so every request is recorded and none starts.
#pragma once
#include <vector>

#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class TutorialSystem_Manager : public Cloneable<TutorialSystem_Manager> {
public:
    static TutorialSystem_Manager* Instance;
    ~TutorialSystem_Manager() override {
        if (Instance == this) Instance = nullptr;
    }

    struct Request {
        TutorialType type;
        bool isFirst;
    };
    std::vector<Request> requests;  // every request since start-up, oldest first
    // False until tutorial steps are part of the game: no flag can then be completed, so a
    // rule waiting for a tutorial's end treats it as done.
    bool hasTutorials = false;

    // A tutorial flag as the lobby's gates read it.
    static bool IsDone(bool flag) { return flag || !Instance || !Instance->hasTutorials; }

    Routine Init_Cor();
    void OnTutorial_Func(TutorialType _tutorialType, bool _isFirst);
};
