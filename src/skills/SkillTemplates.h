// The skills' templates: one registry of builders, skill behaviour name -> builder of the
// template object carrying that behaviour. The catalogue's skill templates name their behaviour
// ("HealPack_Script"), so skill id i gets the template built by the builder of its behaviour.
// Templates are built once under the inactive scene root "SkillTemplates"; the profile makes its
// own copy of each (CreateSkillCopies_Func), which the skill system adopts at start-up.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;
class Skill_Parent;
struct SkillTemplate_Data;

class SkillTemplateRegistry {
public:
    // Attaches the skill behaviour (and builds whatever children it needs) on `root`, an empty
    // object already named after the skill, and returns the behaviour. The fields every skill
    // shares (id, texts, sprite, cooldown, skillVarArr, sfxArr_Use) are filled afterwards from
    // the template data, so a builder sets only its own figures (data.Param(...)).
    using Builder = std::function<Skill_Parent*(SceneObject* root, const SkillTemplate_Data& data)>;

    void Register(std::string behaviour, Builder builder);
    const Builder* Find(std::string_view behaviour) const;

private:
    std::vector<std::pair<std::string, Builder>> entries_;
};

// Every skill family's builders. A family adds its Register...SkillTemplates call here.
void RegisterSkillTemplates(SkillTemplateRegistry& registry);
// Heal pack, blood thirst and overdrive.
void RegisterSupportSkillTemplates(SkillTemplateRegistry& registry);
// Grenade, egg bombardment and purifying ray.
void RegisterAreaSkillTemplates(SkillTemplateRegistry& registry);
// Rush and slam.
void RegisterChargeSkillTemplates(SkillTemplateRegistry& registry);
// Great raid and necromancer.
void RegisterSummonSkillTemplates(SkillTemplateRegistry& registry);

// Copies the shared authored fields of a skill template onto its behaviour.
void SetSkillParentData_Func(Skill_Parent& skill, const SkillTemplate_Data& data);

// Builds one template per catalogue skill under `holder` (by skill id; null where the behaviour
// has no builder, with a "Bug : " line).
std::vector<SceneObject*> BuildSkillTemplates(SceneObject* holder, const std::vector<SkillTemplate_Data>& skills);

// The profile's copies: one copy of each skill template (built first if the scene has none yet)
// under `parent`, by skill id; null for a skill whose template could not be built.
std::vector<Skill_Parent*> CreateSkillCopies_Func(SceneObject* parent);
