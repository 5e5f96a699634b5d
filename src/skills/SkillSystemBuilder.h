// Builds the skill system's scene objects: the manager under the managers' object and its five
// buttons on the battle screen, at the bottom right where a right thumb rests on a phone held
// sideways (the move buttons take the bottom left).
#pragma once
#include <cstddef>

class SceneObject;
class SkillSystem_Manager;

SkillSystem_Manager* BuildSkillSystem(SceneObject* managers, SceneObject* battleUI, std::size_t skillCount);
