// One tree or mountain of the battle field. It shows one of two variants of its current look and
// changes look with a shrink, swap and grow (a woody change also hops). A change runs to its end
// once begun; requests that arrive meanwhile are kept, and when the change ends a request for the
// other look starts it at once, while requests for both looks cancel each other.
#pragma once
#include <array>
#include <cstdint>

#include "data/Enums.h"
#include "platform/behaviour.h"

class SceneObject;

class Nature_Script : public Cloneable<Nature_Script> {
public:
    // Authored: the two variants of each look and the parent the chosen ones move under.
    std::array<SceneObject*, 2> devastatedObjArr{};
    std::array<SceneObject*, 2> woodyObjArr{};
    SceneObject* controlObj = nullptr;

    NatureType natureType = NatureType::None;
    NatureWorkType workType = NatureWorkType::None;
    std::int32_t natureID = -1;
    float naturePosX = 0;  // the hero's x beyond which this one turns woody
    SceneObject* controlObj_Devastated = nullptr;
    SceneObject* controlObj_Woody = nullptr;
    bool isWork_Woody = false;
    bool isWork_Devastated = false;
    bool isWorking = false;
    std::int32_t workID = 0;

    void Init_Func(NatureType _natureType, std::int32_t _natureID, float _naturePosX);
    void OnWoody_Func();
    void OnDevastated_Func();
    // The burnt look at once, with no squash and hop: a field being cleared behind a new battle.
    void SetDevastatedNow_Func();

    void RemapReferences(const CloneMap& map) override;

private:
    // One step of the running change; tween completions call the next one.
    void WorkWoody_Func();
    void WorkDevastated_Func();
    void EndWork_Func(bool wasWoody);
};
