// One tutorial step as authored in content/data/tutorials.json: where the highlighted window
// stands, where the speech box stands and what it says, and whether a tap on the window moves on.
#pragma once
#include <string>
#include <vector>

#include "data/Enums.h"
#include "platform/math.h"

struct TutorialData {
    Vector2 pannelPos;                 // anchored position of the window (canvas pixels from the centre)
    Vector2 pannelSize{200, 200};      // its size
    ChatBoxPos chatBoxPos = ChatBoxPos::None;
    bool isButtonDisable = false;      // true: the real action advances, not a tap on the window
    std::vector<std::string> chatContent;  // by LanguageType value
    // Widget paths from the canvas ("MenuGroup/MainLobby/StageSelect"): when set, the window
    // covers those widgets as they are laid out, frame by frame (a moved or opening button takes
    // its window along), grown by `pad` on each side; pannelPos / pannelSize are the fallback.
    std::vector<std::string> target;
    Vector2 pad{16, 16};
};
