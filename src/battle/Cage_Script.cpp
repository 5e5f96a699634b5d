/*
 * Fills the player list, then starts one endless routine per player; each routine works only on
 * its own index and reads isBoost anew at every step.
 */
#include "battle/Cage_Script.h"

#include "battle/BattleStartDirection_Script.h"
#include "platform/animator.h"
#include "platform/random.h"
#include "platform/scene_object.h"

void Cage_Script::Init_Func(BattleStartDirection_Script* _directionClass) {
    directionClass = _directionClass;
    SceneObject* o = gameObject();
    const int k = o->childCount() - 2;
    animArr.clear();
    for (int i = 1; i <= k; ++i) animArr.push_back(o->GetChild(i)->GetComponent<AnimationPlayer>());
    intervalArr.assign(animArr.size(), 0.f);
    isBoost = false;
    for (std::size_t i = 0; i < animArr.size(); ++i) {
        const float rest = directionClass ? directionClass->cageRandom.Range(1.f, 3.f) : Random::RangeFloat(1.f, 3.f);
        StartRoutine("StartAni_Cor", StartAni_Cor(static_cast<std::int32_t>(i), rest));
    }
}

Routine Cage_Script::StartAni_Cor(std::int32_t _animID, float _interval) {
    const std::size_t i = static_cast<std::size_t>(_animID);
    for (;;) {
        float rest = isBoost ? _interval * 0.01f : _interval;
        intervalArr[i] = rest;
        // A calm rest of 2 s takes about 100 steps of 0.02; boosted, it starts at 0.02 and ends
        // after one step.
        for (float c = rest; c >= 0;) {
            co_await NextFixedStep{};
            c -= isBoost ? 1.f : 0.02f;
        }
        AnimationPlayer* a = animArr[i];
        // The rest above waits at least one step, so a missing player cannot spin here.
        if (!a) continue;
        a->Play("MainLobbyIdle", 0, isBoost ? 2.f : 1.f);
        while (a->isPlaying()) co_await NextFrame{};
    }
}
