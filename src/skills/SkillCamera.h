// The camera shake that explosive skills ask for. The scenery's camera is not part of the battle
// yet, so the request goes through a hook it installs (and tests may install); without one the
// request does nothing.
#pragma once

struct SkillCamera {
    // Receives the shake time in seconds (0.3 for the grenade, 0.1 for an egg or a ray pulse).
    static void (*shakeCameraHook)(float _shaking);

    static void ShakeCamera(float _shaking) {
        if (shakeCameraHook) shakeCameraHook(_shaking);
    }
};
