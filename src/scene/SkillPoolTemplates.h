// The skills' pooled objects, built with the other templates. The bombardment's egg is authored as
// a shell (its volume, picture and blast sounds in shells.json); its template carries the egg's
// collector in place of a shell's behaviour and its picture as a child, so the picture can spin
// while the egg falls straight.
//   egg "<shell name>": SphereTrigger (never tagged "Character"), MassiveBombardCol_Script
//     "Image"          the egg's picture
#pragma once

class DataBase_Manager;
class TemplateRegistry;

void RegisterSkillPoolTemplates(TemplateRegistry& registry, const DataBase_Manager& db);
