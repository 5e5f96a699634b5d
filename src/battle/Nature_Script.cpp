#include "battle/Nature_Script.h"

#include "battle/Battle_Manager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace {

// The hero turns an object woody this far before reaching it, so the change is seen on screen.
constexpr float kTurnAhead = 7.5f;
constexpr float kShrinkTime = 0.25f;
constexpr float kHopHeight = 1.f;
constexpr float kHopTime = 0.8f;

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Only a normal battle greens the field; a special one keeps it burnt and plays the motion alone.
bool LookFollowsHero() {
    const Battle_Manager* battle = Battle_Manager::Instance;
    return !battle || battle->battleType == BattleType::Normal;
}

}  // namespace

void Nature_Script::Init_Func(NatureType _natureType, std::int32_t _natureID, float _naturePosX) {
    natureType = _natureType;
    natureID = _natureID;
    workType = NatureWorkType::Devastated;
    naturePosX = _naturePosX - kTurnAhead;
    if (!controlObj || !devastatedObjArr[0] || !devastatedObjArr[1] || !woodyObjArr[0] || !woodyObjArr[1]) {
        LogBug("자연물 변형 오브젝트가 설정되지 않았습니다");
        return;
    }
    std::size_t v = static_cast<std::size_t>(Random::RangeInt(0, 2));
    controlObj_Devastated = devastatedObjArr[v];
    controlObj_Devastated->SetParent(controlObj);
    for (SceneObject* o : devastatedObjArr) SetShown(o, false);
    SetShown(controlObj_Devastated, true);
    // A mountain keeps both looks of one shape; a tree may grow back as another kind.
    if (natureType == NatureType::Tree) v = static_cast<std::size_t>(Random::RangeInt(0, 2));
    controlObj_Woody = woodyObjArr[v];
    controlObj_Woody->SetParent(controlObj);
    for (SceneObject* o : woodyObjArr) SetShown(o, false);
}

// The latest request wins: asking for one look withdraws a pending request for the other, so
// however the hero dithers, the change that follows matches where it finally stands.
void Nature_Script::OnWoody_Func() {
    isWork_Woody = true;
    if (isWorking) {
        isWork_Devastated = false;
        return;
    }
    isWorking = true;
    workID = 0;
    WorkWoody_Func();
}

void Nature_Script::OnDevastated_Func() {
    isWork_Devastated = true;
    if (isWorking) {
        isWork_Woody = false;
        return;
    }
    isWorking = true;
    workID = 0;
    WorkDevastated_Func();
}

void Nature_Script::WorkWoody_Func() {
    if (!controlObj) return EndWork_Func(true);
    Transform& c = controlObj->transform();
    switch (workID) {
    case 0:
        isWork_Woody = false;
        workType = NatureWorkType::Woody;
        workID = 1;
        DOScaleY(c, 0, kShrinkTime).OnComplete([this] { WorkWoody_Func(); });
        break;
    case 1:
        if (LookFollowsHero()) {
            SetShown(controlObj_Devastated, false);
            SetShown(controlObj_Woody, true);
        }
        workID = 2;
        WorkWoody_Func();
        break;
    case 2:
        workID = 3;
        DOScaleY(c, 1, kShrinkTime);
        DOLocalJump(c, Vector3::Zero(), kHopHeight, 1, kHopTime).OnComplete([this] { WorkWoody_Func(); });
        break;
    default: EndWork_Func(true); break;
    }
}

void Nature_Script::WorkDevastated_Func() {
    if (!controlObj) return EndWork_Func(false);
    Transform& c = controlObj->transform();
    switch (workID) {
    case 0:
        isWork_Devastated = false;
        workType = NatureWorkType::Devastated;
        workID = 1;
        DOScaleY(c, 0, kShrinkTime).OnComplete([this] { WorkDevastated_Func(); });
        break;
    case 1:
        SetShown(controlObj_Woody, false);
        SetShown(controlObj_Devastated, true);
        workID = 2;
        WorkDevastated_Func();
        break;
    case 2:
        workID = 3;
        DOScaleY(c, 1, kShrinkTime).OnComplete([this] { WorkDevastated_Func(); });
        break;
    default: EndWork_Func(false); break;
    }
}

void Nature_Script::SetDevastatedNow_Func() {
    if (!controlObj || !controlObj_Devastated) return;
    KillTweensOf(controlObj->transform());
    controlObj->transform().SetLocalScale({1, 1, 1});
    controlObj->transform().SetLocalPosition(Vector3::Zero());
    SetShown(controlObj_Woody, false);
    SetShown(controlObj_Devastated, true);
    workType = NatureWorkType::Devastated;
    isWorking = isWork_Woody = isWork_Devastated = false;
    workID = 0;
}

void Nature_Script::EndWork_Func(bool wasWoody) {
    isWorking = false;
    // A request for the look just reached is already met.
    bool& same = wasWoody ? isWork_Woody : isWork_Devastated;
    bool& other = wasWoody ? isWork_Devastated : isWork_Woody;
    same = false;
    if (!other) return;
    isWorking = true;
    workID = 0;
    if (wasWoody)
        WorkDevastated_Func();
    else
        WorkWoody_Func();
}

void Nature_Script::RemapReferences(const CloneMap& map) {
    for (SceneObject*& o : devastatedObjArr) map.Remap(o);
    for (SceneObject*& o : woodyObjArr) map.Remap(o);
    map.Remap(controlObj);
    map.Remap(controlObj_Devastated);
    map.Remap(controlObj_Woody);
}
