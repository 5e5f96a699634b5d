/*
 * Drops pooled eggs around the hero at a fixed interval for bombTime seconds. Bombard_Cor sets the
 * pace and DropEgg_Func takes an egg, readies its collector and tweens it down; on landing the
 * collector calls back SetTarget_Func, which deals the damage. Several eggs can be in the air at
 * once, so each landing passes its own position and list.
 */
#include "skills/MassiveBombard_Script.h"

#include <cstdint>

#include "battle/Battle_Manager.h"
#include "characters/ObjectPool_Manager.h"
#include "characters/Character_Script.h"
#include "characters/Player_Script.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "skills/MassiveBombardCol_Script.h"

void MassiveBombard_Script::Init_Func() {
    Player_Script* hero = GetPlayer_Func();
    playerTrf = hero ? &hero->transform() : nullptr;
}

void MassiveBombard_Script::BattleEnterChild_Func() {
    damageValue = HeroScaledDamage_Func(damageData, damagePerData);
}

void MassiveBombard_Script::UseSkill_Func() {
    if (!playerTrf || !eggBombObj) {
        LogBug("달걀 폭격 스킬이 준비되지 않았습니다");
        return;
    }
    isActive = true;
    PlayUseSfx_Func();
    StartRoutine("Bombard_Cor", Bombard_Cor());
}

Routine MassiveBombard_Script::Bombard_Cor() {
    // Written as a negation so that a NaN interval is caught along with zero and negative ones.
    if (!(dropInterval > 0)) {
        // A raid without an interval would never end: it drops a single egg.
        DropEgg_Func();
        Deactive_Func();
        co_return;
    }
    // The first egg falls at once: bombTime 3 and dropInterval 0.5 give drops at 0, 0.5 and so on
    // to 2.5, six in all.
    for (float t = 0; t < bombTime; t += dropInterval) {
        DropEgg_Func();
        co_await WaitSeconds(dropInterval);
    }
    Deactive_Func();
}

void MassiveBombard_Script::DropEgg_Func() {
    ObjectPool_Manager* pool = ObjectPool_Manager::Instance;
    if (!pool || !playerTrf) return;
    const float hx = playerTrf->position().x;
    const float dx = Random::RangeFloat(-spawnPosX_Left, spawnPosX_Right);
    const Battle_Manager* bm = Battle_Manager::Instance;
    // dy is the landing height; spawnPosY_Min is negated here, so it counts downwards from 0.
    // Without a battle manager the eggs land at 0.
    const float dy = Random::RangeFloat(bm ? -bm->spawnPosY_Min : 0.f, bm ? bm->spawnPosY_Max : 0.f);

    SceneObject* egg = pool->Get_Func(eggBombObj);
    if (!egg) return;
    MassiveBombardCol_Script* col = egg->GetComponent<MassiveBombardCol_Script>();
    if (!col) {
        LogBug("달걀 폭탄에 콜라이더가 없습니다 : " + egg->name());
        // The egg is already taken from the pool, so it has to go back before leaving.
        pool->Free_Func(egg);
        return;
    }
    col->Init_Func(this);
    col->Active_Func();
    Transform& t = egg->transform();
    // With hx 5, dx 2, dy -1, spawnPosY 10 and fallingPosX 3, the egg falls from (7, 9) to (10,
    // -1).
    t.SetPosition({hx + dx, dy + spawnPosY, 0});
    // The generation marks this use of the egg; if it has been recycled before the tween ends, the
    // landing is ignored.
    const std::uint32_t life = egg->generation();
    DOMove(t, {hx + dx + fallingPosX, dy, 0}, fallingTime).SetEase(Ease::Linear).OnComplete([egg, col, life] {
        if (egg->generation() == life) col->Bomb_Func();
    });
}

void MassiveBombard_Script::SetTarget_Func(Vector3 _pos, const std::vector<Character_Script*>& _charClassList) {
    for (Character_Script* c : _charClassList)
        if (c && Vector3::Distance(c->transform().position(), _pos) < bombRange) c->Damaged_Func(damageValue);
    Deactive_Func();
}

void MassiveBombard_Script::Deactive_Func() { isActive = false; }

// eggBombObj is not remapped, as it is the template used to ask the pool for eggs.
void MassiveBombard_Script::RemapReferences(const CloneMap& map) { map.Remap(playerTrf); }
