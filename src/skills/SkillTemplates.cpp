/*
 * Turns the catalogue's skill data into scene objects in two stages. BuildSkillTemplates makes one
 * template per skill under an inactive holder, finding each builder by behaviour name, and
 * CreateSkillCopies_Func instantiates those templates under the caller's parent. The position in
 * the vectors is the skill id throughout, so a skill that fails leaves a null in its place and the
 * later ones do not shift.
 */
#include "skills/SkillTemplates.h"

#include "data/ContentData.h"
#include "data/DataBase_Manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "skills/Skill_Parent.h"

namespace {
constexpr const char* kTemplateRoot = "SkillTemplates";
}

void SkillTemplateRegistry::Register(std::string behaviour, Builder builder) {
    entries_.emplace_back(std::move(behaviour), std::move(builder));
}

// The first match wins when a name is registered twice, and an entry with an empty builder is
// passed over. The pointer leads into entries_, so a later Register can invalidate it;
// BuildSkillTemplates therefore registers everything before its first lookup.
const SkillTemplateRegistry::Builder* SkillTemplateRegistry::Find(std::string_view behaviour) const {
    for (const auto& [name, builder] : entries_)
        if (name == behaviour && builder) return &builder;
    return nullptr;
}

void RegisterSkillTemplates(SkillTemplateRegistry& registry) {
    RegisterSupportSkillTemplates(registry);
    RegisterAreaSkillTemplates(registry);
    RegisterChargeSkillTemplates(registry);
    RegisterSummonSkillTemplates(registry);
}

void SetSkillParentData_Func(Skill_Parent& skill, const SkillTemplate_Data& data) {
    skill.skillID = data.skillID;
    skill.skillNameArr = data.skillNameArr;
    skill.skillDescArr = data.skillDescArr;
    skill.skillSprite = data.skillSprite;
    skill.slotOrder = data.slotOrder;
    skill.coolTime = data.coolTime;
    skill.manaCost = data.manaCost;
    skill.unlockLevel = data.unlockLevel;
    skill.upgradeInitCost = data.upgradeInitCost;
    skill.skillVarArr = data.skillVarArr;
    skill.isActive = false;
    skill.sfxArr_Use = data.sfxArr_Use;
}

std::vector<SceneObject*> BuildSkillTemplates(SceneObject* holder, const std::vector<SkillTemplate_Data>& skills) {
    SkillTemplateRegistry registry;
    RegisterSkillTemplates(registry);
    std::vector<SceneObject*> out(skills.size(), nullptr);
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const SkillTemplate_Data& data = skills[i];
        const SkillTemplateRegistry::Builder* builder = registry.Find(data.behaviour);
        if (!builder) {
            LogBug("스킬 " + std::to_string(i) + "의 행동을 만들 수 없습니다 : " + data.behaviour);
            continue;
        }
        SceneObject* root = holder->CreateChild("Skill_" + std::to_string(i) + "_" + data.behaviour);
        Skill_Parent* skill = (*builder)(root, data);
        if (!skill) {
            LogBug("스킬 " + std::to_string(i) + "의 템플릿이 비었습니다 : " + data.behaviour);
            // The builder may already have added children, so the whole object goes and the holder
            // keeps only finished templates.
            root->Destroy();
            continue;
        }
        SetSkillParentData_Func(*skill, data);
        // Overrides the id just copied from the data. The matching by id in CreateSkillCopies_Func
        // relies on this value.
        skill->skillID = static_cast<std::int32_t>(i);  // ids are positions
        out[i] = root;
    }
    return out;
}

std::vector<Skill_Parent*> CreateSkillCopies_Func(SceneObject* parent) {
    std::vector<Skill_Parent*> copies;
    // Without the database the result is an empty vector, not one null per skill, so callers must
    // check the length before indexing.
    if (!DataBase_Manager::Instance) return copies;
    const std::vector<SkillTemplate_Data>& skills = DataBase_Manager::Instance->skillDataObjArr();
    Scene& scene = Engine::Current().scene();
    SceneObject* holder = scene.Find(kTemplateRoot);
    std::vector<SceneObject*> templates;
    if (!holder) {
        holder = scene.Create(kTemplateRoot);
        holder->SetActive(false);  // a template never runs
        templates = BuildSkillTemplates(holder, skills);
    } else {
        // Built by an earlier load of this run: match them up again by id.
        templates.assign(skills.size(), nullptr);
        // Child order is not the skill id once a template has failed. If skill 1 could not be
        // built, child 1 carries skillID 2 and goes to templates[2], while templates[1] stays
        // null.
        for (int c = 0; c < holder->childCount(); ++c) {
            SceneObject* t = holder->GetChild(c);
            if (Skill_Parent* s = t->GetComponent<Skill_Parent>();
                s && s->skillID >= 0 && static_cast<std::size_t>(s->skillID) < templates.size())
                templates[static_cast<std::size_t>(s->skillID)] = t;
        }
    }
    copies.assign(skills.size(), nullptr);
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (!templates[i]) continue;
        SceneObject* copy = templates[i]->Instantiate(parent);
        copy->SetName(templates[i]->name());
        copies[i] = copy->GetComponent<Skill_Parent>();
    }
    return copies;
}
