// Sends a shown effect back to the object pool after its display time, every time it is shown.
#pragma once
#include "platform/behaviour.h"
#include "platform/routine.h"

class EffectReturn_Script : public Cloneable<EffectReturn_Script> {
public:
    float returnTime = 0.5f;  // seconds on screen

    void OnEnable() override;

private:
    Routine Return_Cor();
};
