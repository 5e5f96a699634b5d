// Receives the events of the opening's entrance clip: the start sound, the party's drawing
// order, and the start event that hands the battle over to play (the hero enters, the spawn
// points start). Played backward on the way to the lobby, the clip passes the same events;
// only a forward play acts on them.
#pragma once
#include <functional>

#include "platform/behaviour.h"

class AnimationPlayer;

class BattleStart_Script : public Cloneable<BattleStart_Script> {
public:
    AnimationPlayer* openingAni = nullptr;       // the player whose clip raises the events
    std::function<void()> lobbySortingOrder;     // the main lobby's party drawing order

    void BattleStart_Func();
    void PlaySfx_Func();
    void AniStart_Func();
    void OnAnimationEvent(std::string_view eventName) override;
    bool UsesFrameHooks() const override { return false; }

private:
    bool Forward() const;
};
