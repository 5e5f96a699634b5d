// The object pool: inactive copies of every unit, monster, effect and shell template, drawn by
// template name and handed back instead of being created and destroyed during play. Start-up
// makes one configured sample per template (units and monsters get their catalogue record and
// are registered in the catalogue) and then one pool per sample, one pool per frame.
// Idle copies leave in the order they came back; pools only grow. A returned copy is retired
// (its tweens and trigger pairs die) and starts a new generation, so nothing of a finished life
// reaches the next one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/routine.h"

class SceneObject;

// Idle copies, oldest-freed first: a ring over a vector, so drawing and returning never
// allocate once the ring is as large as the pool.
class PoolQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    SceneObject* front() const { return items_[head_]; }
    SceneObject* at(std::size_t i) const { return items_[(head_ + i) % items_.size()]; }
    void pop_front();
    void push_back(SceneObject* object);
    // Room for `n` idle copies, so returning every copy a pool has made never grows the ring.
    void reserve(std::size_t n);
    bool contains(const SceneObject* object) const;

private:
    std::vector<SceneObject*> items_;
    std::size_t head_ = 0, count_ = 0;
};

struct ObjectPool {
    SceneObject* source = nullptr;  // the sample this pool copies
    SceneObject* folder = nullptr;  // parent of idle copies, named after the source
    PoolQueue unusedList;
    int copies = 0;                 // every copy this pool ever made
};

class ObjectPool_Manager : public Cloneable<ObjectPool_Manager> {
public:
    static ObjectPool_Manager* Instance;

    std::int32_t defaultAmount = 10;
    std::vector<SceneObject*> poolList;        // samples: units, monsters, effects, shells
    SceneObject* sampleFolderObj = nullptr;    // inactive "SampleFolder" holding the samples

    // The templates, in catalogue order (unit and monster i match record i). The scene's builder
    // fills them through loadTemplates, which Init_Cor runs first, once the catalogue is loaded.
    std::vector<SceneObject*> unitDataObjArr;
    std::vector<SceneObject*> monsterDataObjArr;
    std::vector<SceneObject*> effectObjArr;
    std::vector<SceneObject*> shellObjArr;
    std::function<void(ObjectPool_Manager&)> loadTemplates;

    ~ObjectPool_Manager() override;

    Routine Init_Cor();
    Routine InitFolder_Cor();
    Routine InitUnit_Cor();
    Routine InitMonster_Cor();
    Routine InitEffect_Cor();
    Routine InitSkill_Cor();
    Routine InitShell_Cor();
    Routine InitObjectPool_Cor();

    // An active copy (still under its pool's folder), or null with a log line for an unknown name.
    SceneObject* Get_Func(const std::string& name);
    SceneObject* Get_Func(const SceneObject* _obj);
    void Free_Func(SceneObject* obj);

    const ObjectPool* FindPool(const std::string& name) const;
    std::size_t poolCount() const { return objectPoolDic.size(); }
    // Copies every pool has made so far (they grow by one copy per draw past their size).
    std::int64_t copiesMade() const { return copiesMade_; }

private:
    void AddSample(SceneObject* templ);
    SceneObject* MakeCopy(const ObjectPool& pool);

    std::unordered_map<std::string, ObjectPool> objectPoolDic;
    std::int64_t copiesMade_ = 0;
};
