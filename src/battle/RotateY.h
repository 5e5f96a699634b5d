// Turns its object slowly about the vertical axis: one degree per second of game time.
#pragma once
#include "platform/behaviour.h"

class RotateY : public Cloneable<RotateY> {
public:
    void Update() override;
};
