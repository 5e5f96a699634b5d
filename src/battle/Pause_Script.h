// The pause panel of a battle: it stops game time while it shows (every battle routine, tween,
// animator and fixed step waits), resumes, surrenders, and switches music and sound effects.
#pragma once
#include <array>

#include "platform/behaviour.h"

class Battle_Manager;
class Text;

class Pause_Script : public Cloneable<Pause_Script> {
public:
    SceneObject* creditObj = nullptr;
    std::array<Text*, 2> titleTextArr{};
    Text* resumeText = nullptr;
    Text* surrenderText = nullptr;
    Text* devText = nullptr;
    Text* bgmText = nullptr;
    Text* sfxText = nullptr;
    SceneObject* bgmObj = nullptr;
    SceneObject* sfxObj = nullptr;
    Battle_Manager* battleManager = nullptr;  // set by Init_Func

    // Finds its widgets by path, binds its buttons, fills its texts and hides the panel.
    void Init_Func(Battle_Manager* battleManager);
    void Active_Func();
    void Resume_Func();
    void Retreat_Func();
    void SetBGM_Func(bool _isON);
    void SetSFX_Func(bool _isON);
    bool isShown() const;
    bool UsesFrameHooks() const override { return false; }
};
