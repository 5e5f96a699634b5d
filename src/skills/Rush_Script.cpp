/*
 * Runs a charge and a shield side by side, each with its own fixed-step timer. The charge borrows
 * the hero's control, direction and speed in MoveStart_Func and gives them back in MoveEnd_Func,
 * which the timer, a near enemy, the shield's end or a new use can call. The shield's end closes
 * the whole skill, including a charge still running.
 */
#include "skills/Rush_Script.h"

#include "characters/Player_Script.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "skills/RushEffect_Script.h"

void Rush_Script::Init_Func() {
    playerClass = GetPlayer_Func();
    playerTrf = playerClass ? &playerClass->transform() : nullptr;
    SceneObject* first = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
    effectPivotTrf = first ? &first->transform() : nullptr;
    rushEffectClass = first ? first->GetComponent<RushEffect_Script>() : nullptr;
    if (rushEffectClass) rushEffectClass->Init_Func(this);
}

void Rush_Script::BattleEnterChild_Func() {
    shieldTimeData = SkillVarAt_Func(0);
    shieldValueData = Rush_RevisionValue_Func(SkillVarAt_Func(1), 0.01f);
}

void Rush_Script::UseSkill_Func() {
    if (!playerClass) {
        LogBug("돌진 스킬에 영웅이 없습니다");
        return;
    }
    // A rush pressed while one still runs starts afresh; the old charge gives its hold back first.
    MoveEnd_Func();
    // Left running, the old shield timer would take away the new shield early.
    StopRoutine("MoveTimer_Cor");
    StopRoutine("ShieldTimer_Cor");
    isActive = true;
    PlayUseSfx_Func();
    // The aura lasts 2 s longer than the longest charge.
    if (rushEffectClass) rushEffectClass->Active_Func(rushMoveTime + 2, playerTrf);
    MoveStart_Func();
    ShieldStart_Func();
}

void Rush_Script::MoveStart_Func() {
    isMove = true;
    playerClass->SetControlOut_Func(true);
    // The hero must be at its normal speed here. With speed 3 and rushSpeed 4 the charge runs at
    // 12 and 3 is restored; saving 12 by mistake would make the boost permanent.
    playerSpeedOriginal = playerClass->moveSpeed;
    playerClass->moveDir = Player_Script::MoveDir::Right;
    playerClass->moveSpeed = playerSpeedOriginal * rushSpeed;
    StartRoutine("MoveTimer_Cor", MoveTimer_Cor());
}

Routine Rush_Script::MoveTimer_Cor() {
    float t = rushMoveTime;
    while (t > 0 && isActive) {
        co_await NextFixedStep();
        // Time is counted per fixed step, so a charge of 0.5 s takes about 25 steps.
        t -= 0.02f;
    }
    MoveEnd_Func();
}

void Rush_Script::Update() {
    if (isMove && playerClass && playerClass->GetCollideCheck_Func(collideDistance)) MoveEnd_Func();
}

void Rush_Script::MoveEnd_Func() {
    // Several paths end a charge, and only the first may restore the hero: a second pass would
    // write the cleared speed of 0.
    if (!isMove) return;
    isMove = false;
    if (playerClass) {
        playerClass->SetControlOut_Func(false);
        playerClass->moveDir = Player_Script::MoveDir::None;
        playerClass->moveSpeed = playerSpeedOriginal;
    }
    playerSpeedOriginal = 0;
}

void Rush_Script::ShieldStart_Func() {
    playerClass->SetShield_Func(shieldValueData.recentValue);
    StartRoutine("ShieldTimer_Cor", ShieldTimer_Cor());
}

Routine Rush_Script::ShieldTimer_Cor() {
    float t = shieldTimeData.recentValue;
    while (t > 0 && isActive) {
        co_await NextFixedStep();
        t -= 0.02f;
    }
    TimeOver_Func();
}

void Rush_Script::TimeOver_Func() {
    // Whatever is left of the shield is lost with it.
    if (playerClass) playerClass->SetShield_Func(0);
    // Matters when the shield is shorter than the charge.
    MoveEnd_Func();
    Deactive_Func();
}

void Rush_Script::Deactive_Func() { isActive = false; }

void Rush_Script::RemapReferences(const CloneMap& map) {
    map.Remap(playerClass);
    map.Remap(playerTrf);
    map.Remap(effectPivotTrf);
    map.Remap(rushEffectClass);
}
