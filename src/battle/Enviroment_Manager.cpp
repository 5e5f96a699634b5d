/*
 * Builds the field's scenery and keeps it moving. Init_Cor starts the rows, the clouds and the sky
 * as separate routines that advance side by side, and the cloud builder starts the drift itself
 * when it is done. Each row is a list in ascending x with a cursor, treeID_Check or
 * mountainID_Check. A hero position passed to OnWoody_Func or OnDevastated_Func moves both cursors
 * and touches just the objects they cross, while a reset puts them back to 0.
 */
#include "battle/Enviroment_Manager.h"

#include "battle/Nature_Script.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"

Enviroment_Manager* Enviroment_Manager::Instance = nullptr;

namespace {

constexpr float kFieldEnd = 110;       // rows and cloud layers are filled up to here
constexpr float kCloudWrapX = 100;     // a cloud past this comes back in at the left
constexpr float kSkyScroll = -0.001f;  // texture offset per fixed step

// The hero moved right to x: everything it passed in this row turns woody.
void FollowRight(std::vector<Nature_Script*>& list, std::int32_t& check, float x) {
    const std::int32_t n = static_cast<std::int32_t>(list.size());
    // A retreat past the whole row leaves check at -1. With turning points 0, 1 and 2 and x = 1.5,
    // a check of 0 turns the first two woody and stops at 2, the first object not passed.
    if (check < 0) check = 0;
    while (check < n && x > list[static_cast<std::size_t>(check)]->naturePosX) {
        list[static_cast<std::size_t>(check)]->OnWoody_Func();
        ++check;
    }
}

// The hero moved left to x: everything it fell back behind turns devastated again.
void FollowLeft(std::vector<Nature_Script*>& list, std::int32_t& check, float x) {
    const std::int32_t n = static_cast<std::int32_t>(list.size());
    // An advance past the whole row leaves check at n, one beyond the last object; an empty row
    // gives -1 and skips the loop. With turning points 0, 1 and 2, check 2 and x = 0.5, objects 2
    // and 1 are asked to burn and check stops at 0, which is still passed.
    if (check > n - 1) check = n - 1;
    while (check >= 0 && x < list[static_cast<std::size_t>(check)]->naturePosX) {
        list[static_cast<std::size_t>(check)]->OnDevastated_Func();
        --check;
    }
}

}  // namespace

Enviroment_Manager::~Enviroment_Manager() {
    // Another copy of this component may be destroyed while the registered one lives on, so the
    // pointer is cleared only by its owner.
    if (Instance == this) Instance = nullptr;
}

Routine Enviroment_Manager::Init_Cor() {
    Instance = this;
    SceneryLink_Parent::Instance = this;
    StartRoutine("InitTree_Cor", InitTree_Cor());
    StartRoutine("InitMountain_Cor", InitMountain_Cor());
    StartRoutine("InitCloud_Cor", InitCloud_Cor());
    StartRoutine("FlowSky_Cor", FlowSky_Cor());
    co_return;
}

Routine Enviroment_Manager::InitTree_Cor() {
    return InitRow_Cor(NatureType::Tree, treeObj, treeGroupTrf, treeClassList);
}

Routine Enviroment_Manager::InitMountain_Cor() {
    return InitRow_Cor(NatureType::Mountain, mountainObj, mountainGroupTrf, mountainClassList);
}

// The routine holds list by reference across frames, so it must be given a vector that outlives
// it, as the two member lists do.
Routine Enviroment_Manager::InitRow_Cor(NatureType type, SceneObject* templateObj, SceneObject* parent,
                                        std::vector<Nature_Script*>& list) {
    list.clear();
    if (!templateObj || !parent || !templateObj->GetComponent<Nature_Script>()) {
        LogBug("자연물 템플릿이나 부모가 설정되지 않았습니다");
        co_return;
    }
    const bool tree = type == NatureType::Tree;
    float x = 0;
    std::int32_t id = 0;
    for (;;) {
        const float y = tree ? Random::RangeFloat(-0.2f, 0.f) : 0.f;
        SceneObject* o = templateObj->Instantiate(parent);
        o->transform().SetLocalPosition({x, y, 0});
        Nature_Script* nature = o->GetComponent<Nature_Script>();
        // x only grows, and Init_Func takes the same lead off each one, so the list stays sorted
        // by naturePosX; FollowRight and FollowLeft stop at the first object that fails their test
        // and depend on that order.
        nature->Init_Func(type, id, x);
        list.push_back(nature);
        x += tree ? Random::RangeFloat(0.5f, 1.5f) : Random::RangeFloat(1.5f, 4.5f);
        ++id;
        // Tested after placing, so a row has at least one object: a tree at 109.4 followed by a
        // gap of 1 gives 110.4 and ends the row.
        if (x > kFieldEnd) break;
        co_await NextFrame{};
    }
}

Routine Enviroment_Manager::InitCloud_Cor() {
    if (!cloudObj) {
        LogBug("구름 템플릿이 설정되지 않았습니다");
        co_return;
    }
    for (std::size_t i = 0; i < cloudGroupTrfArr.size(); ++i) {
        SceneObject* layer = cloudGroupTrfArr[i];
        if (!layer) continue;
        const float fi = static_cast<float>(i);
        for (float x = 0; x < kFieldEnd;) {
            SceneObject* cloud = cloudObj->Instantiate(layer);
            if (SceneObject* shown = cloud->GetChild(Random::RangeInt(0, 2))) {
                shown->SetActive(true);
                if (auto* r = shown->GetComponent<SpriteRenderer>()) r->sortingOrder = -static_cast<int>(i) - 50;
            }
            // Higher layers are smaller and sorted further back: layer 0 has scale 1 and order
            // -50, layer 2 has 0.6 and -52. The scale would reach zero at layer 5.
            const float scale = 1.f - 0.2f * fi;
            cloud->transform().SetLocalScale({scale, scale, scale});
            cloud->transform().SetLocalPosition({x, fi + Random::RangeFloat(0.f, 0.5f), 0});
            cloud->transform().SetLocalEulerAngles({});
            x += Random::RangeFloat(5.f, 15.f);
            co_await NextFrame{};
        }
    }
    // Started after the last layer is filled, because FlowCloud_Func takes the last child for the
    // rightmost cloud and reorders children, which must not mix with clouds still being appended.
    StartRoutine("FlowCloud_Cor", FlowCloud_Cor());
}

Routine Enviroment_Manager::FlowCloud_Cor() {
    for (;;) {
        co_await NextFixedStep{};
        FlowCloud_Func();
    }
}

void Enviroment_Manager::FlowCloud_Func() {
    for (std::size_t i = 0; i < cloudGroupTrfArr.size(); ++i) {
        SceneObject* layer = cloudGroupTrfArr[i];
        if (!layer) continue;
        // A layer with no speed of its own stands still.
        const float speed = i < flowSpeedArr.size() ? flowSpeedArr[i] : 0.f;
        layer->transform().SetPosition(layer->transform().position() + Vector3{speed, 0, 0});
        // The rightmost cloud is the last child; a wrapped one comes back in as the first.
        for (int guard = layer->childCount(); guard > 0; --guard) {
            // The child count bounds the turns, so each cloud is wrapped at most once per step,
            // and an empty layer never gets here to ask for child -1.
            SceneObject* last = layer->GetChild(layer->childCount() - 1);
            if (last->transform().position().x <= kCloudWrapX) break;
            const float x = Random::RangeFloat(1.5f, 4.5f);
            const float y = static_cast<float>(i) + 5.f + Random::RangeFloat(0.f, 1.5f);
            // Set in world space because the layer itself has drifted; a local x would land
            // further right by all of that drift.
            last->transform().SetPosition({x, y, 0});
            last->SetAsFirstSibling();
        }
    }
}

Routine Enviroment_Manager::FlowSky_Cor() {
    for (;;) {
        co_await NextFixedStep{};
        // Tested after the wait, so a missing sky idles one step at a time instead of looping
        // without a pause.
        if (!skyMat) continue;
        // The picture tiles, so the offset is kept within one turn to keep its precision for good.
        float x = skyMat->textureOffset.x + kSkyScroll;
        // From -0.9995 a step gives -1.0005, which becomes -0.0005: the same picture, one turn
        // back.
        if (x <= -1.f) x += 1.f;
        skyMat->textureOffset.x = x;
    }
}

void Enviroment_Manager::OnSky_Func(BattleType _battleType) {
    const std::int32_t i = ToValue(_battleType);
    if (i < 0 || i >= static_cast<std::int32_t>(skySpriteArr.size())) {
        LogBug("하늘 그림이 없는 전투 타입입니다 : " + std::to_string(i));
        return;
    }
    if (skyRend) skyRend->sprite = skySpriteArr[static_cast<std::size_t>(i)];
}

void Enviroment_Manager::OnWoody_Func(float _playerPosX) {
    FollowRight(treeClassList, treeID_Check, _playerPosX);
    FollowRight(mountainClassList, mountainID_Check, _playerPosX);
}

void Enviroment_Manager::OnDevastated_Func(float _playerPosX) {
    FollowLeft(treeClassList, treeID_Check, _playerPosX);
    FollowLeft(mountainClassList, mountainID_Check, _playerPosX);
}

void Enviroment_Manager::NatureReset_Func() {
    // A second reset (defeat, then the clean-up) starts over rather than running beside the first.
    StopRoutine("ResetTree_Cor");
    StopRoutine("ResetMountain_Cor");
    StartRoutine("ResetTree_Cor", ResetTree_Cor());
    StartRoutine("ResetMountain_Cor", ResetMountain_Cor());
}

void Enviroment_Manager::NatureResetNow_Func() {
    // A reset still under way would go on asking one object per frame to burn, replaying the
    // shrink on objects already set below.
    StopRoutine("ResetTree_Cor");
    StopRoutine("ResetMountain_Cor");
    treeID_Check = mountainID_Check = 0;
    for (const auto* list : {&treeClassList, &mountainClassList})
        for (Nature_Script* n : *list) n->SetDevastatedNow_Func();
}

Routine Enviroment_Manager::ResetTree_Cor() { return ResetRow_Cor(treeClassList, treeID_Check); }

Routine Enviroment_Manager::ResetMountain_Cor() { return ResetRow_Cor(mountainClassList, mountainID_Check); }

Routine Enviroment_Manager::ResetRow_Cor(std::vector<Nature_Script*>& list, std::int32_t& check) {
    // The cursor returns at once but the objects follow one per frame, so a row of 100 takes 100
    // frames to be asked.
    check = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->OnDevastated_Func();
        co_await NextFrame{};
    }
}
