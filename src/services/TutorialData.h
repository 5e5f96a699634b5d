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
    // A widget path from the canvas ("MenuGroup/MainLobby/StageSelect"): when set, the window is
    // placed over that widget as it is laid out when the step shows, grown by `pad` on each side,
    // and pannelPos / pannelSize are only the fallback.
    std::string target;
    Vector2 pad{16, 16};
};
