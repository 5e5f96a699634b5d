#include "battle/RotateY.h"

#include "platform/scene_object.h"
#include "platform/time.h"

void RotateY::Update() {
    Vector3 e = transform().localEulerAngles();
    // Kept within one turn, so a run of any length keeps the angle precise.
    e.y = Repeat360(e.y + Time::deltaTime());
    transform().SetLocalEulerAngles(e);
}
