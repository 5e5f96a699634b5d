// Builders of the effect and shell templates from the authored data.
//   effect "<name>": SpriteRenderer (centred picture, drawn over the fighters), EffectReturn_Script
//   shell  "<name>": SphereTrigger (never tagged "Character"), optional SpriteRenderer, Shell_Script
// A picture's world size follows its drawing (the same pixels-per-unit as the fighters), times
// the effect's authored scale. The three effect slots of a shell are shown where the shell is.
#pragma once
#include <string>

#include "platform/math.h"
#include "scene/TemplateRegistry.h"

void RegisterProjectileTemplates(TemplateRegistry& registry, const DataBase_Manager& db);

// World size of a sprite from its drawing's width and height (160 pixels a unit), or `fallback`
// when the file is missing or names no size.
Vector2 SpriteWorldSize(const std::string& contentDir, const std::string& sprite, Vector2 fallback);
