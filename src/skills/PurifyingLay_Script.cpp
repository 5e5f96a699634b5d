/*
 * Moves the collector along x with a tween and deals the damage for the batches it sends back.
 * UseSkill_Func starts the pulses and the sweep together, and the end of the tween shuts both down
 * through Deactive_Func.
 */
#include "skills/PurifyingLay_Script.h"

#include "characters/Character_Script.h"
#include "characters/Player_Script.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "skills/PurifyingLayCol_Script.h"

void PurifyingLay_Script::Init_Func() {
    if (layColClass) {
        layColClass->Init_Func(this);
        layColClass->gameObject()->SetActive(false);
    }
    Player_Script* hero = GetPlayer_Func();
    playerTrf = hero ? &hero->transform() : nullptr;
}

void PurifyingLay_Script::BattleEnterChild_Func() {
    damageValue = HeroScaledDamage_Func(damageData, damagePerData);
}

void PurifyingLay_Script::UseSkill_Func() {
    if (!layColClass || !playerTrf) {
        LogBug("정화의 빛 스킬이 준비되지 않았습니다");
        return;
    }
    isActive = true;
    PlayUseSfx_Func();
    Transform& t = layColClass->transform();
    KillTweensOf(t);  // a sweep still running gives way to the new one
    layColClass->Active_Func(layInterval);
    const float x = playerTrf->position().x + layStartPosX;
    t.SetPosition({x, 0, 0});
    // With the hero at x 10, a start offset of 2 and a distance of 8, the ray runs from 12 to 20.
    // Linear easing keeps the speed constant.
    DOMoveX(t, x + layMoveDistance, layTime).SetEase(Ease::Linear).OnComplete([this] { Deactive_Func(); });
}

void PurifyingLay_Script::SetTarget_Func(Vector3 _pos, const std::vector<Character_Script*>& _charClassList) {
    for (Character_Script* c : _charClassList) {
        if (!c) continue;
        // Height is dropped, so a flying enemy at x 13, y 4 is 1 away from a ray at x 12. An enemy
        // exactly at layRange is not hit.
        const Vector3 ground{c->transform().position().x, 0, 0};
        if (Vector3::Distance(_pos, ground) < layRange) c->Damaged_Func(damageValue);
    }
}

void PurifyingLay_Script::Deactive_Func() {
    isActive = false;
    if (layColClass) layColClass->Deactive_Func();
}

void PurifyingLay_Script::RemapReferences(const CloneMap& map) {
    map.Remap(layColClass);
    map.Remap(playerTrf);
}
