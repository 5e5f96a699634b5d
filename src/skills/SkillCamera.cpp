/*
 * Passes the shake time to the game manager's camera once both pointers are checked.
 */
#include "skills/SkillCamera.h"

#include "battle/SmoothFollow_Script.h"
#include "core/Game_Manager.h"

void ShakeCamera_Func(float _shaking) {
    if (Game_Manager::Instance && Game_Manager::Instance->cameraClass)
        Game_Manager::Instance->cameraClass->ShakeCamera(_shaking);
}
