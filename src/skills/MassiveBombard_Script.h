// The egg bombardment: for bombTime seconds an egg drops every dropInterval seconds (at 0,
// dropInterval, ... below bombTime), somewhere between spawnPosX_Left behind and spawnPosX_Right
// ahead of the hero, falling straight from spawnPosY above its landing height with a drift of
// fallingPosX. Each egg damages the enemies it gathered that lie closer than bombRange to it.
#pragma once
#include <vector>

#include "data/SkillVar.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "skills/Skill_Parent.h"

class Character_Script;
class SceneObject;
class Transform;

class MassiveBombard_Script : public Cloneable<MassiveBombard_Script, Skill_Parent> {
public:
    Transform* playerTrf = nullptr;  // found at Init
    SkillVar damageData;      // flat damage (entry 0)
    SkillVar damagePerData;   // 1 + the percent bonus on the hero's attack (entry 1)
    float damageValue = 0;    // per enemy and egg, this battle
    float spawnPosY = 0;      // drop height above the landing point
    float fallingPosX = 0;    // horizontal drift of a fall
    float dropInterval = 0;   // seconds between eggs
    float spawnPosX_Left = 0, spawnPosX_Right = 0;  // spread behind and ahead of the hero
    float fallingTime = 0;    // seconds of a fall
    float bombTime = 0;       // length of the raid, seconds
    SceneObject* eggBombObj = nullptr;  // the egg template (pooled by its name)
    float bombRange = 0;      // damage radius of an egg

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    void SetTarget_Func(Vector3 _pos, const std::vector<Character_Script*>& _charClassList);
    Routine Bombard_Cor();
    void DropEgg_Func();

    void RemapReferences(const CloneMap& map) override;
};
