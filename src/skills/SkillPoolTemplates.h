// The skills' pooled objects. The bombardment's egg is authored as a shell (its volume, picture
// and blast sounds in shells.json); its template carries the egg's collector in place of a shell's
// behaviour and its picture as a child, so the picture can spin while the egg falls straight.
//   egg "<shell name>": SphereTrigger (never tagged "Character"), MassiveBombardCol_Script
//     "Image"          the egg's picture
#pragma once
#include <string>

class DataBase_Manager;
class SceneObject;
class TemplateRegistry;

void RegisterSkillPoolTemplates(TemplateRegistry& registry, const DataBase_Manager& db);

// The object pool's sample of that template, or null (no pool yet, or no such template). Effect
// slots and the egg reference only need an object that carries the pool's name.
SceneObject* FindPooledTemplate_Func(const std::string& name);
