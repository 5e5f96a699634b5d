// Templates the skills point at among the pooled ones (effects, the bombardment's egg).
#pragma once
#include <string>

class SceneObject;

// The object pool's sample of that template, or null (no pool yet, or no such template). Effect
// slots and the egg reference only need an object that carries the pool's name.
SceneObject* FindPooledTemplate_Func(const std::string& name);
