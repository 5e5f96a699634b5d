// The pause panel of a battle: it stops game time while it shows (every battle routine, tween,
// animator and fixed step waits), resumes, surrenders, and switches music and sound effects.
#pragma once
#include <array>
#include <functional>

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
    // The switches' marks as the profile holds them (the settings panel may have changed them).
    void ShowSwitches_Func();

    // The settings panel over the pause panel (set by the scene builder): opening it, and whether
    // it holds the back key this frame (it is open, or closed itself with this very press).
    std::function<void()> openSettings;
    std::function<bool()> settingsHoldBackKey;
    bool UsesFrameHooks() const override { return false; }
};
