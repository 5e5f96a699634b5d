/*
 * Builds pools keyed by object name and serves draws and returns from them. Start-up turns
 * templates into samples in poolList, then turns each sample into an entry of objectPoolDic
 * holding idle copies. Get_Func takes the front idle copy or makes another, and Free_Func finds
 * the way back by the object's name alone, so a copy must keep its name while it is out. Init_Cor
 * has to finish before draws can count on finding every pool.
 */
#include "characters/ObjectPool_Manager.h"

#include <algorithm>

#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

ObjectPool_Manager* ObjectPool_Manager::Instance = nullptr;

// ---- PoolQueue ----

void PoolQueue::pop_front() {
    // Popping an empty queue does nothing, so head_ never moves past count_ and the modulo never
    // meets a ring of size zero.
    if (count_ == 0) return;
    items_[head_] = nullptr;
    head_ = (head_ + 1) % items_.size();
    --count_;
}

void PoolQueue::reserve(std::size_t n) {
    // Growth at least doubles: asking a full ring of 16 for 17 gives 32, and the first push onto
    // an empty ring gives 16.
    if (n <= items_.size()) return;
    // Unroll the ring into a larger one, oldest first.
    std::vector<SceneObject*> grown(std::max({std::size_t{16}, items_.size() * 2, n}), nullptr);
    // at() reads through the old items_ and head_, so the copying must finish before the swap and
    // the reset of head_.
    for (std::size_t i = 0; i < count_; ++i) grown[i] = at(i);
    items_.swap(grown);
    head_ = 0;
}

void PoolQueue::push_back(SceneObject* object) {
    if (count_ == items_.size()) reserve(count_ + 1);
    // The write position wraps: with 16 slots, head_ 14 and count_ 3, the object lands in slot 1.
    // Growing first also keeps the modulo from dividing by zero.
    items_[(head_ + count_) % items_.size()] = object;
    ++count_;
}

bool PoolQueue::contains(const SceneObject* object) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (at(i) == object) return true;
    return false;
}

// ---- ObjectPool_Manager ----

ObjectPool_Manager::~ObjectPool_Manager() {
    // A manager that is no longer the registered one must not clear its successor's pointer.
    if (Instance == this) Instance = nullptr;
}

Routine ObjectPool_Manager::Init_Cor() {
    // The order matters: templates must be filled before the sample steps read them, the folder
    // must exist before samples are made under it, and the pools come last because they are built
    // from the finished poolList.
    Instance = this;
    if (loadTemplates) loadTemplates(*this);
    co_await InitFolder_Cor();
    co_await InitUnit_Cor();
    co_await InitMonster_Cor();
    co_await InitEffect_Cor();
    co_await InitSkill_Cor();
    co_await InitShell_Cor();
    co_await InitObjectPool_Cor();
}

Routine ObjectPool_Manager::InitFolder_Cor() {
    sampleFolderObj = gameObject()->CreateChild("SampleFolder");
    sampleFolderObj->transform().SetLocalPosition({0, 0, 0});
    sampleFolderObj->SetActive(false);
    poolList.clear();
    co_return;
}

void ObjectPool_Manager::AddSample(SceneObject* templ) {
    SceneObject* sample = templ->Instantiate(sampleFolderObj);
    poolList.push_back(sample);
    // This name becomes the pool's key, which lets Get_Func accept the template itself as well as
    // its name.
    sample->SetName(templ->name());
}

Routine ObjectPool_Manager::InitUnit_Cor() {
    if (!DataBase_Manager::Instance) co_return;
    DataBase_Manager& db = *DataBase_Manager::Instance;
    const std::vector<Unit_Data>& records = db.unitDataArr();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A missing template skips only its own record. If template 1 is absent, records 0 and 2
        // still register under ids 0 and 2.
        if (i >= unitDataObjArr.size() || !unitDataObjArr[i]) {
            LogBug("유닛 템플릿이 없습니다 : " + std::to_string(i));
            continue;
        }
        SceneObject* sample = unitDataObjArr[i]->Instantiate(sampleFolderObj);
        poolList.push_back(sample);
        Unit_Script* unit = sample->GetComponent<Unit_Script>();
        // The record goes into the sample before InitObjectPool_Cor runs, so the pool's copies are
        // made from a configured source.
        if (unit) unit->SetData_Func(records[i]);
        sample->SetName(unitDataObjArr[i]->name());
        const auto id = static_cast<std::int32_t>(i);
        db.SetUnitClass_Func(id, unit);
    }
    co_return;
}

Routine ObjectPool_Manager::InitMonster_Cor() {
    if (!DataBase_Manager::Instance) co_return;
    DataBase_Manager& db = *DataBase_Manager::Instance;
    const std::vector<Unit_Data>& records = db.monsterDataArr();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i >= monsterDataObjArr.size() || !monsterDataObjArr[i]) {
            LogBug("몬스터 템플릿이 없습니다 : " + std::to_string(i));
            continue;
        }
        SceneObject* sample = monsterDataObjArr[i]->Instantiate(sampleFolderObj);
        poolList.push_back(sample);
        Unit_Script* unit = sample->GetComponent<Unit_Script>();
        if (unit) unit->SetData_Func(records[i]);
        sample->SetName(monsterDataObjArr[i]->name());
        const auto id = static_cast<std::int32_t>(i);
        db.SetMonsterClass_Func(id, unit);
    }
    co_return;
}

Routine ObjectPool_Manager::InitEffect_Cor() {
    for (SceneObject* t : effectObjArr)
        if (t) AddSample(t);
    co_return;
}

Routine ObjectPool_Manager::InitSkill_Cor() { co_return; }  // skill objects are not pooled

Routine ObjectPool_Manager::InitShell_Cor() {
    for (SceneObject* t : shellObjArr)
        if (t) AddSample(t);
    co_return;
}

SceneObject* ObjectPool_Manager::MakeCopy(const ObjectPool& pool) {
    // Made under the inactive sample folder, so nothing of the copy wakes before it is placed.
    SceneObject* copy = pool.source->Instantiate(sampleFolderObj);
    copy->SetName(pool.source->name());
    // Switched off before the move, because the pool folder is not deactivated as the sample
    // folder is, and the copy would wake on arriving there.
    copy->SetActive(false);
    copy->SetParent(pool.folder);
    return copy;
}

Routine ObjectPool_Manager::InitObjectPool_Cor() {
    // poolList may not change while this runs; index in case a caller appends anyway.
    for (std::size_t i = 0; i < poolList.size(); ++i) {
        SceneObject* sample = poolList[i];
        ObjectPool& pool = objectPoolDic[sample->name()];
        // Starts from an empty entry, so a later sample with the same name replaces the earlier
        // pool instead of adding to it.
        pool = ObjectPool{};
        pool.source = sample;
        pool.folder = gameObject()->CreateChild(sample->name());
        for (std::int32_t k = 0; k < defaultAmount; ++k) {
            pool.unusedList.push_back(MakeCopy(pool));
            ++pool.copies;
            ++copiesMade_;
        }
        co_await NextFrame();
    }
}

SceneObject* ObjectPool_Manager::Get_Func(const std::string& name) {
    auto it = objectPoolDic.find(name);
    if (it == objectPoolDic.end()) {
        Log("[ObjectPoolManager] Can't Find ObjectPool! - " + name);
        return nullptr;
    }
    ObjectPool& pool = it->second;
    SceneObject* copy;
    if (pool.unusedList.empty()) {
        copy = MakeCopy(pool);  // joins unusedList only when it comes back, which has room for it now
        ++pool.copies;
        ++copiesMade_;
        // The ring is empty here, so growing it moves no entries. With 16 copies out, the 17th
        // draw raises the ring from 16 to 32 slots.
        pool.unusedList.reserve(static_cast<std::size_t>(pool.copies));
    } else {
        copy = pool.unusedList.front();
        pool.unusedList.pop_front();
    }
    copy->SetActive(true);
    return copy;
}

SceneObject* ObjectPool_Manager::Get_Func(const SceneObject* _obj) {
    if (!_obj) return nullptr;
    // Only the name counts, so a template, its sample or one of its copies all lead to the same
    // pool.
    return Get_Func(_obj->name());
}

void ObjectPool_Manager::Free_Func(SceneObject* obj) {
    if (!obj) return;
    auto it = objectPoolDic.find(obj->name());
    if (it == objectPoolDic.end()) {
        LogBug("다음 이름의 객체는 풀링에서 관리하지 않습니다. - " + obj->name());
        return;
    }
    ObjectPool& pool = it->second;
    // A second return of an idle copy would put it in the list twice and hand it out twice.
    if (!obj->activeSelf() && obj->parent() == pool.folder && pool.unusedList.contains(obj)) {
        LogBug("이미 풀에 반납된 객체입니다. - " + obj->name());
        return;
    }
    obj->SetActive(false);
    Engine::Current().RetireObject(obj);
    obj->NextGeneration();
    pool.unusedList.push_back(obj);
    obj->SetParent(pool.folder);
}

const ObjectPool* ObjectPool_Manager::FindPool(const std::string& name) const {
    auto it = objectPoolDic.find(name);
    // Unknown names give null without a log line. The pointer survives later insertions, as
    // unordered_map keeps its elements in place when it rehashes.
    return it == objectPoolDic.end() ? nullptr : &it->second;
}
