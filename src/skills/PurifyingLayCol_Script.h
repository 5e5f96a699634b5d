// The ray's collector, sweeping ahead of the hero. From its activation until the sweep ends it
// pulses: its volume opens for one fixed step, the enemies that touched it go to the skill with the
// collector's position, the camera shakes, and layInterval seconds later the next pulse opens.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/routine.h"

class Character_Script;
class PurifyingLay_Script;
class TriggerVolume;

class PurifyingLayCol_Script : public Cloneable<PurifyingLayCol_Script> {
public:
    PurifyingLay_Script* purifyingLayClass = nullptr;
    TriggerVolume* sphereCol = nullptr;  // authored; never tagged "Character"
    std::vector<Character_Script*> charClassList;
    float layInterval = 0;  // seconds between pulses, given at activation
    bool isActive = false;

    static constexpr float kShake = 0.1f;

    void Init_Func(PurifyingLay_Script* _purifyingLayClass);
    void Active_Func(float _layInterval);
    void Deactive_Func();
    Routine Pulse_Cor();

    void OnTriggerEnter(TriggerVolume* other) override;
    void RemapReferences(const CloneMap& map) override;
};
