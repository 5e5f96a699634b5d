// The hero's template, built from the authored hero figures:
//   root "Player"  tag "Character": SphereTrigger, Animator (the hero controller), Player_Script
//     "Pivot"      "Image" (the hero's picture, hidden at death), "Shadow",
//                  "HP_Group" with "Gauge" and "BG", "Shield_Group" with "Gauge" and "BG"
//     "ShellPivot" where the strike at the feet is judged from
// The hero is not pooled: the scene makes one live copy (InstantiateHero) and points the
// profile and the battle manager at it.
#pragma once
#include "scene/TemplateRegistry.h"

class Player_Script;
struct HeroTemplate_Data;
struct Tuning_Data;

inline constexpr const char* kHeroTemplateName = "Player";

void RegisterHeroTemplate(TemplateRegistry& registry, const DataBase_Manager& db, const AnimatorLibrary* animators);

// The hero template under `parent`; `built` resolves its shell and effect names.
SceneObject* BuildHeroTemplate(SceneObject* parent, const HeroTemplate_Data& data, const TemplateRegistry& built,
                               const AnimatorLibrary* animators, const Tuning_Data& look);

// An active copy of the built hero template under `parent` (a scene root when null), or null
// when the registry holds no hero.
Player_Script* InstantiateHero(const TemplateRegistry& built, SceneObject* parent);
