// The battle opening's events. Its start event hands the battle over to play (the hero enters,
// the spawn points start). Until the opening animation is built, PlayOpening_Func stands in for
// it: it plays the start sound and raises the start event after the opening's length.
#pragma once
#include "platform/behaviour.h"

class BattleStart_Script : public Cloneable<BattleStart_Script> {
public:
    float openingTime = 1.2f;  // seconds from the battle entry to the start event

    void BattleStart_Func();
    void PlaySfx_Func();
    // The seam the opening animation takes over.
    void PlayOpening_Func();
};
