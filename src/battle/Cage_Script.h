// One decorative cage of the lobby scene: each part between its first and last child replays
// its idle clip after a rest of its own (1 to 3 s), and in a battle opening rests only a few
// fixed steps and plays at double speed. The change of pace applies at once, mid-rest included.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/routine.h"

class AnimationPlayer;
class BattleStartDirection_Script;

class Cage_Script : public Cloneable<Cage_Script> {
public:
    BattleStartDirection_Script* directionClass = nullptr;
    std::vector<AnimationPlayer*> animArr;  // children 1 .. childCount - 2
    std::vector<float> intervalArr;
    bool isBoost = false;

    void Init_Func(BattleStartDirection_Script* _directionClass);
    void EnterBattle_Func() { isBoost = true; }
    void EnterLobby_Func() { isBoost = false; }
    bool UsesFrameHooks() const override { return false; }

private:
    Routine StartAni_Cor(std::int32_t _animID, float _interval);
};
