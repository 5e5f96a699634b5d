// Templates of the summon skills: the skill alone; its units come from the allied spawn points
// and its arrival effect is the pooled effect it names.
#include "data/ContentData.h"
#include "platform/scene_object.h"
#include "skills/GreatRaid_Script.h"
#include "skills/Necromancer_Script.h"
#include "skills/SkillPoolTemplates.h"
#include "skills/SkillTemplates.h"

namespace {

// Sets only the raid's own figures. The shared ones, skillVarArr among them, arrive through
// SetSkillParentData_Func after this returns, so a builder cannot read them from the skill yet.
Skill_Parent* BuildGreatRaid(SceneObject* root, const SkillTemplate_Data& data) {
    GreatRaid_Script* s = root->AddComponent<GreatRaid_Script>();
    s->spawnPosY = data.Param("spawnPosY");
    s->fallingPosX = data.Param("fallingPosX");
    s->spawnInterval_Min = data.Param("spawnInterval_Min");
    s->spawnInterval_Max = data.Param("spawnInterval_Max");
    s->spawnPosX_Left = data.Param("spawnPosX_Left");
    s->spawnPosX_Right = data.Param("spawnPosX_Right");
    s->fallingTime = data.Param("fallingTime");
    // The effect is looked up among the pooled templates rather than built under root, so the
    // skill's object gains no child here.
    s->effectData_Spawn.effectObj = FindPooledTemplate_Func(data.Object("effectSpawn"));
    return s;
}

// Differs from the raid in its arrival: a riseTime in place of fallingTime, and no fallingPosX.
Skill_Parent* BuildNecromancer(SceneObject* root, const SkillTemplate_Data& data) {
    Necromancer_Script* s = root->AddComponent<Necromancer_Script>();
    s->spawnPosY = data.Param("spawnPosY");
    s->spawnInterval_Min = data.Param("spawnInterval_Min");
    s->spawnInterval_Max = data.Param("spawnInterval_Max");
    s->spawnPosX_Left = data.Param("spawnPosX_Left");
    s->spawnPosX_Right = data.Param("spawnPosX_Right");
    s->riseTime = data.Param("riseTime");
    s->effectData_Spawn.effectObj = FindPooledTemplate_Func(data.Object("effectSpawn"));
    return s;
}

}  // namespace

// The names must equal the catalogue's behaviour text exactly, since Find compares whole strings.
// A name that matches nothing leaves that skill null with a log line.
void RegisterSummonSkillTemplates(SkillTemplateRegistry& registry) {
    registry.Register("GreatRaid_Script", BuildGreatRaid);
    registry.Register("Necromancer_Script", BuildNecromancer);
}
