// Templates of the charge skills: the skill with its aura as its first child. The aura names the
// pooled effect it shows; at start-up it makes its own copy of it, which it keeps for the run.
#include "data/ContentData.h"
#include "platform/scene_object.h"
#include "skills/RushEffect_Script.h"
#include "skills/Rush_Script.h"
#include "skills/SkillPoolTemplates.h"
#include "skills/SkillTemplates.h"
#include "skills/SlamEffect_Script.h"
#include "skills/Slam_Script.h"

namespace {

Vector3 AuraPos(const SkillTemplate_Data& data) { return {data.Param("effectPosX"), data.Param("effectPosY"), 0}; }

Skill_Parent* BuildRush(SceneObject* root, const SkillTemplate_Data& data) {
    Rush_Script* s = root->AddComponent<Rush_Script>();
    s->rushSpeed = data.Param("rushSpeed");
    s->rushMoveTime = data.Param("rushMoveTime");
    s->collideDistance = data.Param("collideDistance");
    SceneObject* pivot = root->CreateChild("EffectPivot");  // the first child
    RushEffect_Script* e = pivot->AddComponent<RushEffect_Script>();
    e->effectObj = FindPooledTemplate_Func(data.Object("effectObj"));
    e->effectPos = AuraPos(data);
    return s;
}

Skill_Parent* BuildSlam(SceneObject* root, const SkillTemplate_Data& data) {
    Slam_Script* s = root->AddComponent<Slam_Script>();
    s->rushSpeed = data.Param("rushSpeed");
    s->rushCollideDistance = data.Param("rushCollideDistance");
    s->pushPower = data.Param("pushPower");
    s->pushHeight = data.Param("pushHeight");
    s->pushTime = data.Param("pushTime");
    SceneObject* pivot = root->CreateChild("EffectPivot");  // the first child
    SlamEffect_Script* e = pivot->AddComponent<SlamEffect_Script>();
    e->effectObj = FindPooledTemplate_Func(data.Object("effectObj"));
    e->effectPos = AuraPos(data);
    return s;
}

}  // namespace

void RegisterChargeSkillTemplates(SkillTemplateRegistry& registry) {
    registry.Register("Rush_Script", BuildRush);
    registry.Register("Slam_Script", BuildSlam);
}
