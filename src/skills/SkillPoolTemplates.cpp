/*
 * Looks the name up in the object pool and returns the pool's source object itself.
 */
#include "skills/SkillPoolTemplates.h"

#include "characters/ObjectPool_Manager.h"

SceneObject* FindPooledTemplate_Func(const std::string& name) {
    if (name.empty() || !ObjectPool_Manager::Instance) return nullptr;
    const ObjectPool* pool = ObjectPool_Manager::Instance->FindPool(name);
    return pool ? pool->source : nullptr;
}
