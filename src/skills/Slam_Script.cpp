/*
 * Runs the slam as a charge with two possible ends: SlamTimer_Cor when the time is up, or
 * FixedUpdate when enough enemies have been met. Both go through SlamEnd_Func, where isSlam makes
 * sure the hero's control and speed are given back once per charge. UseSkill_Func calls it too,
 * before starting a new charge, and the effect object runs on its own timer.
 */
#include "skills/Slam_Script.h"

#include <algorithm>

#include "characters/Player_Script.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "skills/SlamEffect_Script.h"

void Slam_Script::Init_Func() {
    playerClass = GetPlayer_Func();
    playerTrf = playerClass ? &playerClass->transform() : nullptr;
    collideCharList.clear();
    effectPivotObj = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
    slamEffectClass = effectPivotObj ? effectPivotObj->GetComponent<SlamEffect_Script>() : nullptr;
    if (slamEffectClass) slamEffectClass->Init_Func(this);
}

void Slam_Script::BattleEnterChild_Func() { collideNumData = SkillVarAt_Func(0); }

void Slam_Script::UseSkill_Func() {
    if (!playerClass) {
        LogBug("몸통 박치기 스킬에 영웅이 없습니다");
        return;
    }
    // A slam pressed while one still runs starts afresh; the old charge gives its hold back first.
    SlamEnd_Func();
    // The old timer would otherwise see the new charge's isSlam and end it after the old charge's
    // remaining time.
    StopRoutine("SlamTimer_Cor");
    isActive = true;
    PlayUseSfx_Func();
    // The effect is worn for 2 seconds beyond the longest charge, and an early end of the charge
    // does not shorten it.
    if (slamEffectClass) slamEffectClass->Active_Func(pushTime + 2, playerTrf);
    isSlam = true;
    playerClass->SetControlOut_Func(true);
    // Read only after SlamEnd_Func has restored the walking speed. During a charge at walking
    // speed 2 and rushSpeed 3 this would save 6, and the next charge would run at 18.
    playerSpeedOriginal = playerClass->moveSpeed;
    playerClass->SetMove_Func(Player_Script::MoveDir::Right, playerSpeedOriginal * rushSpeed);
    StartRoutine("SlamTimer_Cor", SlamTimer_Cor());
}

Routine Slam_Script::SlamTimer_Cor() {
    float t = pushTime;
    while (t > 0 && isSlam) {
        co_await NextFixedStep();
        // Counts 0.02 seconds per fixed step, so a pushTime of 0.5 lasts about 25 steps; the
        // charge's length depends on the engine stepping at that rate.
        t -= 0.02f;
    }
    SlamEnd_Func();
}

void Slam_Script::FixedUpdate() {
    if (!isSlam || !playerClass) return;
    Character_Script* c = playerClass->GetCollideCharClass_Func(rushCollideDistance);
    if (!c || std::find(collideCharList.begin(), collideCharList.end(), c) != collideCharList.end()) return;
    collideCharList.push_back(c);
    Character_Script::KnockBackData push;
    push.Init_Func(pushPower, pushHeight, pushTime, true, nullptr);
    c->KnockBack_Func(push);
    // The one that takes the count past collideNum is still knocked back.
    if (static_cast<float>(collideCharList.size()) > collideNumData.recentValue) SlamEnd_Func();
}

void Slam_Script::SlamEnd_Func() {
    if (isSlam) {
        isSlam = false;
        if (playerClass) {
            playerClass->SetControlOut_Func(false);
            playerClass->SetMove_Func(Player_Script::MoveDir::None, playerSpeedOriginal);
        }
        playerSpeedOriginal = 0;
        collideCharList.clear();
    }
    Deactive_Func();
}

void Slam_Script::Deactive_Func() { isActive = false; }

void Slam_Script::RemapReferences(const CloneMap& map) {
    map.Remap(playerClass);
    map.Remap(playerTrf);
    map.Remap(effectPivotObj);
    map.Remap(slamEffectClass);
    // The list belongs to a running charge, so a copy starts with nobody met.
    collideCharList.clear();
}
