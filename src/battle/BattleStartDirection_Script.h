// The switch between lobby and battle in the shared scene: the cages change pace, the entrance
// falls open (or rises again) and the party runs off (or back to its stand points). The
// entrance's clip carries the opening's events, which BattleStart_Script receives.
#pragma once
#include <vector>

#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/random.h"
#include "platform/routine.h"

class AnimationPlayer;
class Cage_Script;
class SceneObject;

class BattleStartDirection_Script : public Cloneable<BattleStartDirection_Script> {
public:
    SceneObject* cageGridGroupTrf = nullptr;  // authored
    std::vector<Cage_Script*> cageClassArr;
    AnimationPlayer* entranceAni = nullptr;  // authored, clip "EntranceFallanim"
    AnimationPlayer* partyAni = nullptr;     // authored, clip "Party"
    // The cages' rests come from a stream of their own: scenery must not shift the draws of the
    // game's seeded stream, so a seed plays the same battles with or without the lobby's cages.
    Random cageRandom{0x6361676573ull};

    Routine Init_Cor();
    void EnterUI_Func(GameState _directionState);
    bool UsesFrameHooks() const override { return false; }

private:
    void DirectionCage_Func(GameState s);
    void DirectionEntrance_Func(GameState s);
    void DirectionParty_Func(GameState s);
};
