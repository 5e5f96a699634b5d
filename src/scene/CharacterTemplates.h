// Builders of the unit and monster templates from the authored figures. A character template is
//   root "<templateName>"  tag "Character": SphereTrigger, Animator, Unit_Script (+ Monster_Script)
//     "Pivot"              "Image" (body sprite, feet on the pivot), "Shadow", "Body" (its middle),
//                          "HP_Group" with "Gauge" and "BG"
//     "ShellPivot"         where shells start, [forward, up] from the feet
// The figures that the catalogue record carries are applied again when the pool makes the
// sample; the builder sets everything else the record does not hold (shells, effects, sounds,
// knock-back, lobby pictures).
#pragma once
#include <cstdint>
#include <string>

#include "platform/math.h"

#include "scene/TemplateRegistry.h"

struct Tuning_Data;
struct UnitTemplate_Data;
class SpriteRenderer;

// The "Pivot" tree every fighter shares: "Image", "Shadow", and "HP_Group" with "Gauge" and "BG".
struct CharacterBody {
    SceneObject* pivot;
    SpriteRenderer *image, *shadow, *gauge, *bg;
    SceneObject* hpGroup;
    SceneObject* body;  // "Pivot"/"Body": the middle of the picture, where hits show
};
CharacterBody BuildCharacterBody(SceneObject* root, const std::string& sprite, Vector2 imageSize, float imageY,
                                 Vector2 shadowScale, float barY);

// Dresses a fighter for its side so that the side reads by shape and lightness, not colour alone:
// the marker under its feet (round for allies, pointed for monsters, drawn untinted), the bar's
// ends (round or slanted) and, for monsters, the authored bar colour. The view only: no figure,
// object or rule of the fight changes.
void DressForSide(SpriteRenderer* shadow, SpriteRenderer* barBG, SpriteRenderer* gauge, bool enemy, const Tuning_Data& look);

// "Image"/"Flash": a hidden copy of the picture the battle screen tints over it when it is hit.
void AddHitFlash(SpriteRenderer* image);

void RegisterCharacterTemplates(TemplateRegistry& registry, const DataBase_Manager& db, const AnimatorLibrary* animators);

// One character template under `parent`; `built` resolves shell and effect names.
SceneObject* BuildCharacterTemplate(SceneObject* parent, const UnitTemplate_Data& data, std::int32_t id, bool isMonster,
                                    const TemplateRegistry& built, const AnimatorLibrary* animators, const Tuning_Data& look);
